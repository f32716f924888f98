#include "tests/support/ScriptedPlayer.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "Classes/level/CHAIRDETAILS.h"
#include "Classes/level/Character.h"
#include "Classes/level/PlayArea.h"
#include "Classes/level/WalkThroughHint.h"
#include "Classes/services/ServicePopup.h"
#include "engine/base/Format.h"
#include "engine/base/Time.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/scene/SkeletonNode.h"
#include "engine/scene/Sprite.h"

namespace test {

namespace {

constexpr double EffectSeconds = 0.5;
constexpr engine::Size Screen{1136, 640};
// The sewing machines make item k (1 to 3) from the cloth of tool 14 + k on the rails; the item
// then serves as tool 21 + k. A machine sews the first cloth of the three found in the storage.
constexpr int Items = 3;
int clothOf(int item) { return 714 + item; }
int toolOfItem(int item) { return 721 + item; }

int unitsOf(int kind) { return kind >= 8 ? 1 : 2; }

// Where the node's box lies on the screen.
engine::Rect screenBox(const engine::Node* node) {
    const engine::Rect box = node->box();
    const engine::Node* parent = node->parent();
    const engine::Point a = parent ? parent->toWorld(box.origin) : box.origin;
    const engine::Point b = parent ? parent->toWorld({box.maxX(), box.maxY()}) : engine::Point{box.maxX(), box.maxY()};
    const float x0 = std::min(a.x, b.x);
    const float y0 = std::min(a.y, b.y);
    return {{x0, y0}, {std::max(a.x, b.x) - x0, std::max(a.y, b.y) - y0}};
}

bool inside(const engine::Rect& r, engine::Point p) {
    return p.x >= r.minX() && p.x <= r.maxX() && p.y >= r.minY() && p.y <= r.maxY();
}

// The customer's views that take taps, as the floor tests them.
std::vector<const engine::Node*> viewsOf(const Character* c) {
    std::vector<const engine::Node*> views;
    for (const engine::SkeletonNode* view : {c->getFrontView(), c->getBackView(), c->getSideView(), c->getSittingView()}) {
        if (view && view->isVisible()) views.push_back(view);
    }
    return views;
}

}  // namespace

const WalkThroughHint* serveAllPointer(const PlayArea& floor) {
    for (const engine::Node* child : floor.children()) {
        const auto* hint = dynamic_cast<const WalkThroughHint*>(child);
        if (hint && hint != floor.getTutorialHint()) return hint;
    }
    return nullptr;
}

ScriptedPlayer::ScriptedPlayer(PlayArea* floor, Hands hands) : floor_(floor), hands_(std::move(hands)) {}

ScriptedPlayer::~ScriptedPlayer() = default;

ScriptedPlayer::Hands ScriptedPlayer::directorHands() {
    return {[](engine::Point p) {
                engine::Director& director = engine::Director::get();
                const engine::View* view = director.view();
                const engine::Point pixel = view ? view->toPixel(p)
                                                 : engine::Point{p.x, engine::Director::kDesignSize.height - p.y};
                director.input().touchBegan(0, p, pixel);
                director.input().touchEnded(0, p, pixel);
            },
            [] { return engine::nanosToSeconds(engine::Director::get().time()); }};
}

bool ScriptedPlayer::levelOver() const { return floor_->childByTag(PlayArea::ResultPopupTag) != nullptr; }

std::string ScriptedPlayer::trace() const {
    std::string out;
    for (const Step& s : steps_) {
        out += engine::format("%8.2f  %-8s %-28s %s\n", s.time, s.action.c_str(), s.target.c_str(), s.result.c_str());
    }
    return out;
}

void ScriptedPlayer::record(const std::string& action, const std::string& target, const std::string& result) {
    steps_.push_back({hands_.now(), action, target, result});
}

bool ScriptedPlayer::canAct() const {
    const engine::Director& director = engine::Director::get();
    if (!floor_->isAttached() || director.runningScene() != floor_->parent()) return false;
    const float transition = director.transitionProgress();
    if (transition > 0 && transition < 1) return false;
    // A walk-through takes every touch while its overlay is hidden, and the pointer at the
    // serve-all button takes all but the button's while it is up.
    const WalkThroughHint* hint = floor_->getTutorialHint();
    if (hint && !hint->isVisible()) return false;
    if (serveAllPointer(*floor_)) return false;
    return floor_->getTouchListener()->isEnabled() && !levelOver();
}

void ScriptedPlayer::think() {
    // The played popup is forgotten once it has left the floor.
    if (solved_) {
        const auto& children = floor_->children();
        if (std::find(children.begin(), children.end(), solved_.get()) == children.end()) solved_.reset();
    }
    if (!pending_.empty()) {
        Pending& p = pending_.front();
        if (p.done()) {
            record(p.action, p.target, "done");
            next_ = std::move(p.then);
            pending_.clear();
        } else if (hands_.now() > p.deadline) {
            record(p.action, p.target, "no effect");
            failed_ = true;
            pending_.clear();
        }
        return;
    }
    if (!canAct()) return;
    for (engine::Node* child : floor_->children()) {
        if (auto* popup = dynamic_cast<ServicePopup*>(child)) {
            // A won popup stays up for its closing: it is played once.
            if (solver_ && popup != solved_.get()) {
                solved_ = popup;
                record("solve", engine::format("service popup at %d/%d", popup->WhichStation, popup->ChairIndex), "");
                solver_(*popup);
            }
            return;
        }
    }
    // The second tap of a two-tap move, once nothing covers the floor.
    if (next_) {
        std::function<void()> then = std::move(next_);
        next_ = nullptr;
        then();
        return;
    }
    if (!bill() && !serve() && !sew() && !fetchTools()) route();
}

bool ScriptedPlayer::tapNode(const engine::Node* node, const std::string& action, const std::string& target,
                             std::function<bool()> done, std::function<void()> then) {
    const engine::Rect box = screenBox(node);
    std::vector<engine::Rect> covers;
    for (int tag = PlayArea::CustomerTagBase; tag < floor_->getNextCustomerTag(); ++tag) {
        const Character* c = floor_->getCustomer(tag);
        // Only a customer that would answer the tap takes it from what lies below.
        if (!c || c->IsReady != 1 || c->actionCount() != 0 || c->opacity() != PlayArea::Free) continue;
        for (const engine::Node* view : viewsOf(c)) {
            if (view != node) covers.push_back(screenBox(view));
        }
    }
    // The centre first, then a grid over the box, for a point no customer stands over.
    std::vector<engine::Point> tries{{box.midX(), box.midY()}};
    for (int i = 1; i <= 5; ++i) {
        for (int j = 1; j <= 5; ++j) tries.push_back({box.minX() + box.size.width * i / 6, box.minY() + box.size.height * j / 6});
    }
    if (const WalkThroughHint* hint = floor_->getTutorialHint()) {
        // During a walk-through only the hole takes taps: the point of the box nearest its
        // centre first, and nothing outside it.
        const engine::Point centre = hint->toWorld(hint->hole()->position());
        tries.insert(tries.begin(), {std::clamp(centre.x, box.minX(), box.maxX()), std::clamp(centre.y, box.minY(), box.maxY())});
        std::erase_if(tries, [hint](engine::Point p) { return !hint->meetsHole(hint->toLocal(p)); });
        if (tries.empty()) {
            record(action, target, engine::format("lies outside the walk-through's hole at (%.0f, %.0f)", centre.x, centre.y));
            failed_ = true;
            return true;
        }
    }
    for (engine::Point p : tries) {
        if (std::any_of(covers.begin(), covers.end(), [p](const engine::Rect& r) { return inside(r, p); })) continue;
        if (p.x < 0 || p.y < 0 || p.x > Screen.width || p.y > Screen.height) {
            record(action, target, engine::format("tap at (%.0f, %.0f) is off the screen", p.x, p.y));
            failed_ = true;
            return true;
        }
        hands_.tap(p);
        ++taps_;
        pending_.push_back({action, target, std::move(done), hands_.now() + EffectSeconds, std::move(then)});
        return true;
    }
    return false;
}

bool ScriptedPlayer::bill() {
    const engine::Sprite* computer = floor_->getBillingComputer();
    if (computer->opacity() != PlayArea::Free || floor_->getBillingTick()->isVisible()) return false;
    for (int tag = PlayArea::CustomerTagBase; tag < floor_->getNextCustomerTag(); ++tag) {
        const Character* c = floor_->getCustomer(tag);
        if (c && c->getCharacterAT() == 12 && !c->isWalking()) {
            // A stylist standing at the computer already takes the order in the frame of the
            // tap and hides the tick; the computer stays claimed until the bills are done.
            const engine::Sprite* tick = floor_->getBillingTick();
            return tapNode(computer, "bill", "billing computer", [tick, computer] {
                return tick->isVisible() || computer->opacity() != PlayArea::Free;
            });
        }
    }
    return false;
}

bool ScriptedPlayer::serve() {
    for (int kind = 3; kind <= 10; ++kind) {
        for (int unit = 0; unit < unitsOf(kind); ++unit) {
            const PlayArea::Station& s = floor_->getStation(kind, unit);
            const CHAIRDETAILS* record = s.record();
            // A unit still moving (its tap effect, say) lets the tap pass on to what lies below.
            if (!record || s.PlaceTaken == 0 || record->isChairBusy() || s.StationTick->isVisible() ||
                s.StationSprite->opacity() != PlayArea::Free || s.StationSprite->actionCount() != 0) {
                continue;
            }
            if (!waitsForService(kind, unit)) continue;
            const int tool = PlayArea::getActivityTool(record->getCustomerActivity());
            if (tool >= 0 && !floor_->isHaveTool(tool)) continue;
            // The tick goes as the service starts, which is at once when the stylist stands there.
            const engine::Sprite* tick = s.StationTick;
            if (tapNode(s.tapArea(), "serve", engine::format("unit %d/%d", kind, unit),
                        [tick, record] { return tick->isVisible() || record->isChairBusy(); })) {
                return true;
            }
        }
    }
    return false;
}

bool ScriptedPlayer::waitsForService(int kind, int unit) const {
    const CHAIRDETAILS* record = floor_->getStation(kind, unit).record();
    const Character* c = floor_->getCustomer(record->getCustomerTag());
    // A customer done here waits to be sent on: its next service belongs to another station.
    return c && c->getCharacterAT() == kind && !c->isWalking() &&
           PlayArea::getActivityChair(record->getCustomerActivity()) == kind;
}

int ScriptedPlayer::toolsHeldOrComing(int toolId) const {
    int n = 0;
    for (int slot = 0; slot < PlayArea::SlotCount; ++slot) {
        n += floor_->getSlotFilled(slot) == 1 && floor_->getSlotTool(slot) == toolId - 700 ? 1 : 0;
    }
    return n;
}

std::vector<int> ScriptedPlayer::wantedTools() const {
    std::vector<int> wanted;
    for (int kind = 3; kind <= 10; ++kind) {
        for (int unit = 0; unit < unitsOf(kind); ++unit) {
            const PlayArea::Station& s = floor_->getStation(kind, unit);
            const CHAIRDETAILS* record = s.record();
            if (!record || s.PlaceTaken == 0 || record->isChairBusy()) continue;
            if (!waitsForService(kind, unit)) continue;
            const int tool = PlayArea::getActivityTool(record->getCustomerActivity());
            if (tool >= 700) wanted.push_back(tool);
        }
    }
    return wanted;
}

std::array<int, 4> ScriptedPlayer::itemsToSew(const std::vector<int>& wanted) const {
    std::array<int, 4> missing{};
    for (int item = 1; item <= Items; ++item) {
        missing[item] = static_cast<int>(std::count(wanted.begin(), wanted.end(), toolOfItem(item))) -
                        toolsHeldOrComing(toolOfItem(item));
    }
    for (int m = 0; m < PlayArea::MachineCount; ++m) {
        const engine::Sprite* finished = floor_->getMachineItem(m);
        if (finished->isVisible() && finished->tag() >= 1 && finished->tag() <= Items) --missing[finished->tag()];
        if (floor_->getStation(11, m).PlaceTaken == 1 && sewing_[m] != 0) --missing[sewing_[m]];
    }
    return missing;
}

bool ScriptedPlayer::sew() {
    for (int m = 0; m < PlayArea::MachineCount; ++m) {
        if (floor_->getStation(11, m).PlaceTaken == 0) sewing_[m] = 0;
    }
    std::array<int, 4> missing = itemsToSew(wantedTools());
    // A finished item someone waits for goes into the storage first.
    for (int m = 0; m < PlayArea::MachineCount; ++m) {
        const engine::Sprite* finished = floor_->getMachineItem(m);
        if (!finished->isVisible() || finished->actionCount() != 0 || floor_->isStorageFull()) continue;
        const int item = finished->tag();
        if (item < 1 || item > Items || missing[item] < 0) continue;
        if (tapNode(finished, "fetch", engine::format("item %d of machine %d", item, m),
                    [finished] { return !finished->isVisible(); })) {
            return true;
        }
    }
    for (int item = 1; item <= Items; ++item) {
        if (missing[item] <= 0 || !floor_->isHaveTool(clothOf(item))) continue;
        // An earlier cloth in the storage would be sewn instead.
        bool earlier = false;
        for (int k = 1; k < item; ++k) earlier = earlier || floor_->isHaveTool(clothOf(k));
        if (earlier) continue;
        for (int m = 0; m < PlayArea::MachineCount; ++m) {
            const PlayArea::Station& s = floor_->getStation(11, m);
            const bool locked = s.Lock[0] && s.Lock[0]->isVisible();
            if (s.PlaceTaken != 0 || locked || !s.StationSprite->isVisible() ||
                s.StationSprite->opacity() != PlayArea::Free || s.StationSprite->actionCount() != 0 ||
                s.StationTick->isVisible() || floor_->getMachineItem(m)->isVisible()) {
                continue;
            }
            const engine::Sprite* tick = s.StationTick;
            if (tapNode(s.tapArea(), "sew", engine::format("item %d on machine %d", item, m),
                        [tick, &s] { return tick->isVisible() || s.PlaceTaken == 1; })) {
                sewing_[static_cast<std::size_t>(m)] = item;
                return true;
            }
        }
    }
    return false;
}

bool ScriptedPlayer::fetchTools() {
    if (floor_->isStorageFull()) return false;
    std::vector<int> wanted = wantedTools();
    // Items still to be sewn want their cloth.
    const std::array<int, 4> missing = itemsToSew(wanted);
    for (int item = 1; item <= Items; ++item) {
        for (int n = 0; n < missing[item]; ++n) wanted.push_back(clothOf(item));
    }
    for (int tool : wanted) {
        if (tool >= toolOfItem(1)) continue;
        if (toolsHeldOrComing(tool) >= static_cast<int>(std::count(wanted.begin(), wanted.end(), tool))) continue;
        // A tool still pulsing from the last tap on it takes no tap.
        const engine::Sprite* sprite = floor_->getToolSprite(tool - 700);
        if (!sprite->isVisible() || sprite->actionCount() != 0) continue;
        const int before = toolsHeldOrComing(tool);
        // A service starting in the same frame may use up a stored one of the same tool, so the
        // count alone can stand still; the tapped tool pulses either way.
        if (tapNode(sprite, "fetch", engine::format("tool %d", tool - 700), [this, tool, before, sprite] {
                return sprite->actionCount() != 0 || toolsHeldOrComing(tool) > before;
            })) {
            return true;
        }
    }
    return false;
}

bool ScriptedPlayer::freeUnit(int kind, int& unit) const {
    for (int u = 0; u < unitsOf(kind); ++u) {
        const PlayArea::Station& s = floor_->getStation(kind, u);
        const bool locked = s.Lock[0] && s.Lock[0]->isVisible();
        if (s.PlaceTaken == 0 && !locked && s.StationSprite->isVisible() &&
            s.StationSprite->opacity() == PlayArea::Free && s.StationSprite->actionCount() == 0 &&
            !s.StationTick->isVisible() && (kind != 9 || floor_->getCupboardItem()->isVisible())) {
            unit = u;
            return true;
        }
    }
    return false;
}

bool ScriptedPlayer::route() {
    // The customer with the least patience left has waited longest.
    Character* chosen = nullptr;
    for (int tag = PlayArea::CustomerTagBase; tag < floor_->getNextCustomerTag(); ++tag) {
        Character* c = floor_->getCustomer(tag);
        if (!c || c->isWalking() || c->IsReady != 1 || c->opacity() != PlayArea::Free ||
            c->actionCount() != 0) {
            continue;
        }
        const int at = c->getCharacterAT();
        const int next = c->getNextProcess();
        if (at < 2 || at > 10 || next < 3 || next > 10 || next == at) continue;
        if (at != 2) {
            const CHAIRDETAILS* record = floor_->getStation(at, c->getCharacterChairIndex()).record();
            if (record && record->isChairBusy()) continue;
        }
        int u = 0;
        if (!freeUnit(next, u)) continue;
        if (!chosen || c->getCharacterPercentage() < chosen->getCharacterPercentage()) chosen = c;
    }
    if (!chosen) return false;
    const std::vector<const engine::Node*> views = viewsOf(chosen);
    if (views.empty()) return false;
    const int tag = chosen->getCharacterTag();
    const int kind = chosen->getNextProcess();
    return tapNode(views.back(), "select", engine::format("customer %d", tag - PlayArea::CustomerTagBase),
                   [this, tag] { return floor_->getSelectedCustomerTag() == tag; }, [this, tag, kind] { send(tag, kind); });
}

void ScriptedPlayer::send(int tag, int kind) {
    const Character* c = floor_->getCustomer(tag);
    int unit = 0;
    // Frames may have passed since the customer was chosen: its unit may be taken by now.
    if (!c || c->isWalking() || floor_->getSelectedCustomerTag() != tag || !freeUnit(kind, unit)) {
        record("send", engine::format("customer %d", tag - PlayArea::CustomerTagBase), "no free unit any more");
        return;
    }
    const PlayArea::Station& s = floor_->getStation(kind, unit);
    const std::string target = engine::format("customer %d to unit %d/%d", tag - PlayArea::CustomerTagBase, kind, unit);
    if (!tapNode(s.tapArea(), "send", target, [&s] { return s.PlaceTaken == 1; })) {
        record("send", target, "covered by customers");
    }
}

}  // namespace test
