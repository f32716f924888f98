#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Classes/level/FloorTiles.h"
#include "Classes/level/Graph.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/scene/Scene.h"

namespace engine {
class FrameAnimation;
class ProgressTimer;
class SkeletonNode;
class Sprite;
class TileMap;
class TileMapLayer;
class TouchListener;
}  // namespace engine

class CommonPlayAreaTopPanel;

// A person on the salon floor: a customer with the steps the level generator wrote for it, or
// the stylist. It shows one of four skeletal views of its body, a head bubble with its next
// wish and its patience bars, walks from place to place along tile routes and tells the floor
// when it arrives. A customer's patience drains over time; what is left decides its mood and
// what each finished service adds to its bill.
//
// The actor's content size is 0 x 0, so its position is its feet and mirroring it (the side
// view walking left) flips it around them.
class Character : public engine::Layer {
public:
    // What an actor asks of the floor that holds it (its parent).
    class Floor {
    public:
        virtual ~Floor() = default;
        // Every arrival, customers and stylist alike. The actor may be removed from the floor
        // inside this call (a customer leaving the shop).
        virtual void CharacterReachCallback(Character* actor) = 0;
        // Where the quick-service bonus coins go; null when the floor has no panel.
        virtual CommonPlayAreaTopPanel* getCommonTopPanel() = 0;
    };

    static constexpr int StylistKind = 11;

    // Views (the angles of showCharacterAngle).
    static constexpr int AngleFront = 1;
    static constexpr int AngleBack = 2;
    static constexpr int AngleSideMirrored = 3;
    static constexpr int AngleSide = 4;
    static constexpr int AngleSitting = 5;

    // MoodState values. 0 is also the state of a customer that has had no frame yet.
    static constexpr int MoodNormal = -1;
    static constexpr int MoodSad = 1;
    static constexpr int MoodAngry = 0;

    // `kind` 11 makes the stylist; any other kind makes a customer whose body type is drawn
    // from its steps. The map and layer are kept for the actor's walks (a null layer has no walls).
    static Character* createWithScene(engine::TileMap* map, engine::TileMapLayer* layer, int kind,
                                      const std::vector<int>& steps);
    bool initWithScene(engine::TileMap* map, engine::TileMapLayer* layer, int kind, const std::vector<int>& steps);

    // ---- views and walking ----
    void showCharacterAngle(int angle);
    // Walks to the tile of `target` and ends at `final`, then reports arriving at place `at`,
    // unit `index`. Ignored while a walk is in progress. The arrival can be reported before this
    // returns (target on the tile of the last walk position, a one-step route, no route).
    void moveToward(engine::Point target, engine::Point final, int at, int index);
    void setLastWalkPOS(engine::Point position) { LastWalkPOS = position; }
    engine::Point getLastWalkPOS() const { return LastWalkPOS; }
    void CharacterWalkEnd(int at, int index);
    // A walk is in progress while route steps remain and the floor has not cancelled it.
    bool isWalking() const { return !WalkPath.empty() && WalkCancelled == 0; }
    double getWalkStepTime() const { return WalkStepTime; }

    void setCharacterAT(int at) { CharacterAT = at; }
    int getCharacterAT() const { return CharacterAT; }
    int getCharacterChairIndex() const { return CharacterChairIndex; }
    // The place and unit of the last walk ordered: where the actor is, or is on its way to.
    int getWalkAT() const { return WalkAT; }
    int getWalkIndex() const { return WalkIndex; }
    void setCharacterTag(int tag) { CharacterTag = tag; }
    int getCharacterTag() const { return CharacterTag; }
    int getWhichCharacter() const { return WhichCharacter; }
    bool isStylist() const { return WhichCharacter == StylistKind; }

    // The first remaining step, or -1 when none is left.
    int getNextProcess() const { return StepList.empty() ? -1 : StepList.front(); }
    void eraseActivity();
    void eraseAllActivity() { StepList.clear(); }
    const std::vector<int>& getStepList() const { return StepList; }

    // Customers only: the "Glow" slot of the front, sitting and back views lights up or goes out.
    void enableGlow();
    void disableGlow();
    // Stylist only: back to idle, facing the front.
    void autoComplete();

    // Tile helpers over the actor's map and layer.
    Graph::Node tileCoordForPosition(engine::Point position) const { return tiles_->tileCoordForPosition(position); }
    engine::Point positionForTileCoord(const Graph::Node& tile) const { return tiles_->positionForTileCoord(tile); }
    bool isWallAtTileCoord(const Graph::Node& tile) const { return tiles_->isWallAtTileCoord(tile); }
    const FloorTiles& tiles() const { return *tiles_; }

    // The last touch, in the actor's own space.
    engine::Point getTouchPoint() const { return TouchPoint; }

    // ---- patience, mood and bill ----
    // Full drain time for these steps: 100 s plus each service's patience.
    float getCharacterPatience(const std::vector<int>& steps) const;
    float getPatienceTime() const { return PatienceTime; }
    // The front bar, 0 to 100 (0 for the stylist, who has none).
    float getCharacterPercentage() const;
    // Puts x percent back and drains the rest in the time that was left.
    void Inc_CharProgress_By(float x);
    void pauseProgress();
    void stopProgressBar() { pauseProgress(); }
    int getMoodState() const { return MoodState; }
    bool AngryStatus() const { return AngryMark; }
    bool SadStatus() const { return SadMark; }

    void IncEarnCoinBy();
    void IncTipBy();
    void IncAllEarnCoinBy();
    void IncAllTipBy();
    int getEarnCoin() const { return EarnCoin; }
    int getTotalTip() const { return TotalTip; }
    int GetCountForCombo() const { return CountForCombo; }

    void checkQuickAction();
    void giveAppriciationCoin();
    void resetLastAttendTime();
    // Whole wall-clock seconds since the last attendance.
    std::int64_t getTimeDifference() const;

    // ---- head bubble ----
    void showHeadLayer();
    void hideHeadLayer();
    void showNextActivity();
    void changeHeadLayer();
    void hideHeadCoins();
    void showThinkingPopup();
    void setToolScale(float scale);
    // The wish picture for the first remaining step; sets the wish scale on the way.
    std::string getPopupImage();
    bool isThinking() const { return Thinking; }
    bool isRefusing() const { return Refusing; }

    // ---- animations (track 1 of the views) ----
    void Animation_Idle();
    void Animation_Walk();
    void Animation_Random();
    void Animation_Sad();
    void Animation_Angry();
    void Cust_AnimationHappy();
    void Cust_AnimationClaping();
    void Cust_AnimationHI();
    void AnimationThinking();
    void DR_AnimationJWChair(float seconds, int activity);
    void DR_AnimationSideWork(float seconds);
    void DR_AnimationFrontWork(float seconds);
    void DR_AnimationMeasurement(float seconds);
    void DR_AnimationBackWork(float seconds);
    void DoctorToolPickAnimationFront(float seconds);
    void DoctorToolPickAnimationBack(float seconds);
    // Picking a tool needs no animation of its own: the pick animations above cover it.
    void Animation_ToolPick();
    void DoctorNoToolAnim();
    void Animation_ComputerBtnPress();
    void Cust_AnimationClothSelection(float seconds);
    void Cust_AnimationMeasurement(float seconds);

    // ---- parts, for the floor's hit tests and for tests ----
    engine::SkeletonNode* getFrontView() const { return FrontView; }
    engine::SkeletonNode* getBackView() const { return BackView; }
    engine::SkeletonNode* getSideView() const { return SideView; }
    // Null for the stylist.
    engine::SkeletonNode* getSittingView() const { return SittingView; }
    engine::Layer* getHeadLayer() const { return HeadLayer; }
    engine::Sprite* getFrontHolder() const { return FrontHolder; }
    engine::Sprite* getSideHolder() const { return SideHolder; }
    engine::Sprite* getFrontCoin() const { return FrontCoin; }
    engine::Sprite* getSideCoin() const { return SideCoin; }
    engine::Sprite* getFrontTop() const { return FrontTop; }
    engine::Sprite* getSideTop() const { return SideTop; }
    engine::ProgressTimer* getFrontBar() const { return FrontBar; }
    engine::ProgressTimer* getSideBar() const { return SideBar; }
    engine::Sprite* getWishPicture() const { return WishPicture; }
    engine::Sprite* getSideWishPicture() const { return SideWishPicture; }
    engine::Sprite* getWishShadow() const { return WishShadow; }

    void update(float dt) override;

    // Set by the floor: whether a customer may be selected and routed, or the stylist may take
    // the next order. Set and cleared on arrival too.
    std::uint8_t IsReady = 0;
    // Set by the floor to stop a walk at its next tile; cleared when a new walk starts.
    std::uint8_t WalkCancelled = 0;
    // 1 for girls and women, 0 for boys and men (and the stylist).
    int Gender = 0;

private:
    // The next tile of the route; the last one puts the actor at `final` and reports arrival.
    void walkStep(engine::Point final, int at, int index);
    void createViews();
    void createHeadLayer();
    void startDrain();
    void updateMood();
    void enterMood(int state);
    void setBarPictures(bool red);
    void stopBubbleTops();
    void setGlow(float alpha);
    void scheduleRandomIdle(float interval);
    // Stops the actions of every view, puts it back at scale 1 and clears its tracks; the
    // pending return to idle is cancelled with them.
    void resetViews();
    std::vector<engine::SkeletonNode*> views() const;
    // After `seconds`, the named views' tracks are cleared and the idle loop runs. It replaces
    // the return to idle of any earlier timed animation, and resetting the views cancels it.
    void idleAfter(std::vector<engine::SkeletonNode*> named, float seconds);
    // Plays `animation` on track 1 of each named view that exists.
    void play(const std::vector<engine::SkeletonNode*>& named, const std::string& animation, bool loop);
    // The coins of one step: its service's worth, 0 for a station entry or no step.
    static int coinsOf(int step);
    // Which bill band the patience falls in: 2 above 50 %, 1 above 20 %, 0 at or below.
    int payBand() const;
    int getRandomCharacter1(const std::vector<int>& steps) const;
    void revealWish();

    engine::RefPtr<engine::TileMap> Map;
    // Shared by every actor on the same map and layer.
    std::shared_ptr<const FloorTiles> tiles_;

    int WhichCharacter = 0;
    std::vector<int> StepList;
    int CharacterAT = 13;
    int CharacterChairIndex = 0;
    int WalkAT = 13;
    int WalkIndex = 0;
    int CharacterTag = 0;
    double WalkStepTime = 0.017;
    engine::Point LastWalkPOS;
    std::vector<Graph::Connection> WalkPath;
    engine::Point TouchPoint;

    engine::SkeletonNode* FrontView = nullptr;
    engine::SkeletonNode* BackView = nullptr;
    engine::SkeletonNode* SideView = nullptr;
    engine::SkeletonNode* SittingView = nullptr;

    engine::Layer* HeadLayer = nullptr;
    engine::Sprite* FrontHolder = nullptr;
    engine::Sprite* FrontCoin = nullptr;
    engine::Sprite* SideHolder = nullptr;
    engine::Sprite* SideCoin = nullptr;
    engine::Sprite* FrontTop = nullptr;
    engine::ProgressTimer* FrontBar = nullptr;
    engine::Sprite* SideTop = nullptr;
    engine::ProgressTimer* SideBar = nullptr;
    engine::Sprite* WishShadow = nullptr;
    engine::Sprite* WishPicture = nullptr;
    engine::Sprite* SideWishPicture = nullptr;
    engine::RefPtr<engine::FrameAnimation> Exclamation;
    engine::RefPtr<engine::TouchListener> Listener;

    bool Thinking = false;
    bool Refusing = false;

    float PatienceTime = 100;
    int MoodState = MoodAngry;
    bool AngryMark = false;
    bool SadMark = false;
    // Entered angry while walking: the angry body follows on the first frame after the walk.
    bool AngryBodyPending = false;
    int EarnCoin = 0;
    int TotalTip = 0;
    int CountForCombo = 0;
    std::int64_t LastAttendTime = 0;
};
