#pragma once

#include <string>

#include "Classes/level/ResultPopup.h"

// The level-complete screen over the floor. It records the win (best stars, the next level,
// the day's counters) and is where a level's coins reach the wallet: the coins of each star
// earned above the level's best so far, the completion diamond once per level, and the level's
// coins once more for a watched video, once per level.
//
// Every credit is made, together with the key that marks it paid, in one commit the moment it
// is decided; the flying coins and the counters only show it afterwards. So leaving early or a
// killed game never loses a credit, and nothing is paid twice.
class SuccessPopup : public ResultPopup {
public:
    static SuccessPopup* create();
    bool init() override;

    void Create_PlayArea();
    // Flies three coins from `start` to the coin counter, which then counts `amount` more. The
    // coins were already credited; the last argument has no effect.
    void AddCoinToPanel(int amount, engine::Point start, float unused);
    // Polled every frame once a video was asked for: pays the double coins once it was watched.
    void videoCallBack(float dt);
    // Stamps the stars, and keeps the counters on the wallet (a pack bought in the shop opened
    // from them shows at once).
    void update(float dt) override;

    // The level's best stars before this result.
    int PreviousBestStar = 0;

    engine::Sprite* coinCounter() const { return CoinCounter; }
    engine::Sprite* diamondCounter() const { return DiamondCounter; }
    engine::Label* coinCounterLabel() const { return CoinCounterLabel; }
    engine::Label* diamondCounterLabel() const { return DiamondCounterLabel; }
    engine::Sprite* completionDiamond() const { return CompletionDiamond; }
    // None when the level's video has already paid out.
    engine::Sprite* videoButton() const { return VideoButton; }
    engine::Sprite* nextButton() const { return Next; }

protected:
    void onTouchesBegan(const engine::Touch& touch) override;

private:
    // The win's bookkeeping and its credits, in one commit.
    void recordWin();
    void payStars();
    void showCompletionDiamond();
    void addCounters();
    void addVideoButton();
    void tapVideo();
    // A counter's tap: it bounces, then the shop opens on its tab over the popup.
    void openShop(engine::Sprite* counter, int tab);
    // Pays the double coins if the video was watched and they are not paid yet.
    void grantVideo();
    std::string videoKey() const;

    // The balance the coin counter shows, and the coins credited whose flight has not landed
    // yet: the counter shows the wallet less those.
    int ShownCoins = 0;
    int FlyingCoins = 0;
    int NewStarCoins = 0;
    bool VideoPaid = false;
    engine::Sprite* CoinCounter = nullptr;
    engine::Sprite* DiamondCounter = nullptr;
    engine::Label* CoinCounterLabel = nullptr;
    engine::Label* DiamondCounterLabel = nullptr;
    engine::Sprite* CompletionDiamond = nullptr;
    engine::Label* CompletionText = nullptr;
    engine::Label* CompletionPlusOne = nullptr;
    engine::Sprite* VideoButton = nullptr;
    engine::Sprite* Next = nullptr;
};
