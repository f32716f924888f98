#pragma once

#include <map>
#include <set>
#include <string>

namespace engine {

// The game names its fonts by file ("Montserrat-Bold.otf") or by system name ("Arial Rounded
// MT Bold"). A file of that name in the asset pack's fonts folder is used when it is there;
// otherwise the table of stand-ins (assets/fonts.tsv: "name<TAB>file") gives the file, and any
// other name gets the default stand-in with one log line per name (no name: the default, silently).
class FontTable {
public:
    FontTable(std::string fontsDir, std::string defaultFile);

    // Reads the stand-in table; '#' starts a comment. Returns false when the file cannot be read.
    bool load(const std::string& tablePath);
    void setStandIn(const std::string& name, std::string file) { standIns_[name] = std::move(file); }

    // The font file to open for a name the game uses.
    std::string resolve(const std::string& name) const;
    const std::string& defaultFile() const { return defaultFile_; }

private:
    std::string fontsDir_;
    std::string defaultFile_;
    std::map<std::string, std::string> standIns_;
    mutable std::set<std::string> unknown_;
};

}  // namespace engine
