#include "Classes/state/MultiLanguage.h"

#include "Classes/state/GameGlobals.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"

namespace {

constexpr const char* LanguageKey = "WhichLanguageSelected";

// The table is outside input: an entry that is not a list of strings long enough for the
// current language must not be read past.
const engine::Value* translationOf(const std::string& text) {
    auto found = towerPositions.find(text);
    if (found == towerPositions.end() || !found->second.isVector()) return nullptr;
    const engine::ValueVector& entries = found->second.asVector();
    if (LanguageID < 0 || static_cast<std::size_t>(LanguageID) >= entries.size()) return nullptr;
    const engine::Value& entry = entries[static_cast<std::size_t>(LanguageID)];
    return entry.isString() ? &entry : nullptr;
}

}  // namespace

std::string MultiLanguage(const std::string& text) {
    if (const engine::Value* translation = translationOf(text)) return translation->asString();
    engine::log("%s", text.c_str());
    return text;
}

void SetMultilanguage(int id) {
    engine::Store& store = engine::Director::get().store();
    store.setInt(LanguageKey, id);
    store.flush();
}

int GetMultilanguage() { return engine::Director::get().store().getInt(LanguageKey); }
