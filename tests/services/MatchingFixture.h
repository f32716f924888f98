#pragma once

#include <cstdint>
#include <string>

#include "Classes/state/HintAnimation.h"
#include "engine/audio/RecordingAudio.h"
#include "engine/scene/Sprite.h"
#include "tests/services/ServiceFixture.h"
#include "tests/support/ServiceSolvers.h"

namespace test {

// The matching games are played by taps: a tap on a picture, then a look at what followed.
class MatchingTest : public ServiceTest {
protected:
    // The draws are scripted before the popup is made, since it draws what the customer wants as
    // it is built.
    template <class Make>
    auto openWith(Make make, int station, std::vector<std::uint32_t> draws = {}) {
        if (!draws.empty()) h.useScriptedRandom(std::move(draws));
        auto* popup = make();
        open(popup, station, 0);
        waitForOpening(h, *popup);
        return popup;
    }

    void tapOn(const engine::Node* picture) {
        ASSERT_TRUE(h.tap(picture));
        h.step();
    }

    // Where the pulsing hint hand stands once it shows (and any shake has settled), or nowhere while
    // it is parked or hidden.
    std::optional<engine::Point> hintAfterItShows(const ServicePopup& popup) {
        h.advance(0.5);
        const engine::Sprite* hand = popup.hint()->pointingHand();
        if (!hand->isVisible() || hand->x() > 5000) return std::nullopt;
        return hand->position();
    }

    std::size_t plays(const std::string& file) { return h.audio().playsOf(file).size(); }
    std::size_t successes() { return plays("popup complete particle.mp3"); }
};

}  // namespace test
