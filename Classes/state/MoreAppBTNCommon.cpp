/*
 * Polls two globals set by the platform layer until a usable picture is available, then shows it
 * as a button and stops polling. Touches are followed from the start, but the platform hears of a
 * tap only when it hits the button. The creating screen has to position the sprite, which begins
 * far outside the window.
 */
#include "Classes/state/MoreAppBTNCommon.h"

#include "Classes/bridge/demoClass.h"
#include "Classes/state/GameGlobals.h"
#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "engine/input/Input.h"
#include "engine/resource/FileUtils.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Sprite.h"

using namespace engine;

MoreAppBTNCommon* MoreAppBTNCommon::create() { return engine::create<MoreAppBTNCommon>(); }

bool MoreAppBTNCommon::init() {
    if (!Layer::init()) return false;
    demoClass::Promotion_ShowHomeScreenPopup(false);
    demoClass::Promotion_HideMoreButton();

    Button = Sprite::create();
    Button->setPosition(100000, 100000);
    add(Button, 20);
    Button->setVisible(false);

    Listener = TouchListener::create();
    Listener->began = [this](const Touch& touch) { return onTouchesBegan(touch); };
    Listener->moved = [this](const Touch& touch) { onTouchesMoved(touch); };
    Listener->ended = [this](const Touch& touch) { onTouchesEnded(touch); };
    // Touches are passed on, so this layer does not block the controls of the screen that holds
    // it.
    Listener->setSwallowing(false);
    listen(Listener.get());

    log("More download c++ called");
    startUpdate();
    return true;
}

void MoreAppBTNCommon::update(float) {
    if (!isMoreAppShowFromService || MoreAppPath.empty() || MoreAppPath == RefusedPath) return;
    Director& director = Director::get();
    // A path can arrive before its file does; the check is simply repeated on the next update.
    if (!director.files().exists(MoreAppPath)) return;
    // A file that is there but is no picture would give an empty button: keep it hidden.
    Texture* picture = director.textures().load(MoreAppPath);
    if (picture->isPlaceholder()) {
        log("the more-apps picture \"%s\" is not a picture; the button stays hidden", MoreAppPath.c_str());
        // Remembering the path keeps the load and the log line from repeating on every update,
        // while a different path is still tried.
        RefusedPath = MoreAppPath;
        return;
    }
    Button->setTexture(picture);
    Button->setVisible(true);
    // The picture is settled from here on; later changes to the path or the switch are not looked
    // at.
    stopUpdate();
}

bool MoreAppBTNCommon::onTouchesBegan(const Touch& touch) {
    TouchLocation = toLocal(touch.location());
    // The box of the empty sprite has no area, so taps reach the platform only once it shows.
    if (Button->isHit(touch.location())) {
        log("imgMoreAppBTN Touch");
        demoClass::MoreAppBTNOnClickListener(false);
    }
    // Claimed even when the button was missed, so the moved and ended callbacks keep TouchLocation
    // current.
    return true;
}

void MoreAppBTNCommon::onTouchesMoved(const Touch& touch) { TouchLocation = toLocal(touch.location()); }

void MoreAppBTNCommon::onTouchesEnded(const Touch& touch) { TouchLocation = toLocal(touch.location()); }
