/*
 * Turns the font names the game uses into file paths. Table entries are kept in a map, and a
 * lookup tries the fonts folder on disk first, then that map, then the default file. The table has
 * to be loaded before names are resolved, or names that depend on it fall through to the default
 * and are logged as unknown.
 */
#include "engine/backend/desktop/FontTable.h"

#include <filesystem>
#include <fstream>

#include "engine/base/Log.h"

namespace engine {

namespace {

bool isFile(const std::string& path) {
    // The error_code overload makes a missing or unreadable path come back as false instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

}  // namespace

FontTable::FontTable(std::string fontsDir, std::string defaultFile)
    : fontsDir_(std::move(fontsDir)), defaultFile_(std::move(defaultFile)) {}

bool FontTable::load(const std::string& tablePath) {
    std::ifstream in(tablePath);
    if (!in) {
        log("fonts: cannot read the font table \"%s\"", tablePath.c_str());
        return false;
    }
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // getline removes only the newline, so a carriage return from a CRLF file would otherwise
        // become part of the font path.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        std::size_t tab = line.find('\t');
        if (tab == 0 || tab == std::string::npos || tab + 1 == line.size()) {
            log("fonts: skipping line %d of \"%s\": not \"name<TAB>file\"", number, tablePath.c_str());
            continue;
        }
        // A name listed twice keeps its last file, and an entry made earlier through setStandIn is
        // replaced too.
        standIns_[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return true;
}

std::string FontTable::resolve(const std::string& name) const {
    // A name with a path separator must not reach outside the fonts folder.
    if (!name.empty() && name.find('/') == std::string::npos && name != "." && name != "..") {
        std::string shipped = fontsDir_ + "/" + name;
        if (isFile(shipped)) return shipped;
    }
    auto standIn = standIns_.find(name);
    if (standIn != standIns_.end()) return standIn->second;
    // A label made without naming a font uses the default one.
    if (name.empty()) return defaultFile_;
    if (unknown_.insert(name).second)
        log("fonts: no font \"%s\"; using \"%s\"", name.c_str(), defaultFile_.c_str());
    return defaultFile_;
}

}  // namespace engine
