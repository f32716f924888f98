#pragma once

#include <string>
#include <string_view>
#include <vector>

// The native callbacks the platform layer calls, on whatever thread it likes. Each one copies
// its arguments at once and hands its effect to the main-thread queue, so the screens see the
// result at the start of the next frame; only the two queries answer at once.
class AndroidJNI {
  public:
    // A rewarded video paid out: the bool named by "TempItem" becomes true, once.
    static void getReward();
    static void videoFailCallback();

    // A purchase result: a pack's product id, or one of the three status words.
    static void InAppPurchased(std::string_view productIdOrStatus);

    static void SignInSuccessfully();
    static void SignOutSuccessfully();

    static void isMoreAppShowFromService(bool show);
    static void getMorePath(std::string_view picturePath);
    static void isshowFullAdAtLevelScreenFromService(bool show);

    // The platform covers or uncovers the game (an ad is showing).
    static void PauseView();
    static void ResumeView();

    // Queries, answered on the caller's thread.
    static bool isSoundFIleExist(std::string_view path);
    static std::string GetAccessModifier();

    // The banner's height as a decimal string.
    static void ScaleMyView(std::string_view pixels);
    // Where the platform mounted the expansion files.
    static void getMountFilePath(std::string_view mountPath);

    static void isAdColonyAdAvailable();
    static void AdColonyVideoShown();

    // Reports the game takes no action on.
    static void FullAdClosedCallback(bool closed);
    static void isAdLoadFirstTimeAtLevelFromService(bool loaded);
    static void isRewardedVideoAdDisplayFromService(bool displayed);
    static void getMoreAppImgPath(const std::vector<std::string>& first,
                                  const std::vector<std::string>& second);
    static void getMoreAppBtnImgPath(const std::vector<std::string>& first,
                                     const std::vector<std::string>& second);
    static void getMoreAppExtras(const std::vector<int>& extras);
    static void CamaraCallback();
    static void SingleGalleryCallback();
    static void CamaraCloseCallback();
    static void saveShareCallback();
};
