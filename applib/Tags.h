#pragma once

// Every tag of the translation table "string" that the program looks up, one constant per
// tag; code names a tag through these, never through a literal. Placeholders a caller
// replaces: "#" (play_level: the highest level the picker allows), "{n}" (a number),
// "{total}" (the number {n} counts out of) and "#appname" (an app's product name). A test checks that each tag here has a text with the
// same placeholders in all ten languages. Coin texts with "{n}" are written for the
// amounts the game pays and charges (10 to 50): the Russian "{n} монет" is right for
// those, not for 1 or 21.
namespace applib::tags {

// Game screen
inline constexpr const char* accumulated = "accumulated"; // title of the points label
inline constexpr const char* level = "level"; // "Level"
inline constexpr const char* noCoins = "no_coins"; // toast: a hint costs more than the purse holds
inline constexpr const char* stopNextLevelNivells = "stop_next_level_nivells"; // toast: finish without the exact target
inline constexpr const char* target = "target";
inline constexpr const char* bestResult = "best_result";
inline constexpr const char* time = "time";
inline constexpr const char* coins = "coins";
inline constexpr const char* undo = "undo";
inline constexpr const char* clearAll = "clear_all";
inline constexpr const char* help = "help"; // the help button

// Help dialog and its four purchase buttons
inline constexpr const char* helpTitle = "help_title";
inline constexpr const char* helpTitleBought = "help_title_bought"; // the title once a hint is bought
inline constexpr const char* helpOneLine = "help_1_line";
inline constexpr const char* helpTwoLines = "help_2_lines";
inline constexpr const char* helpThreeLines = "help_3_lines";
inline constexpr const char* helpSolution = "help_solution";
inline constexpr const char* costCoins = "cost_coins"; // "{n}": the price in coins

// Level screen and level picker
inline constexpr const char* start = "start";
inline constexpr const char* playLevel = "play_level"; // "#": the highest level allowed
inline constexpr const char* onlyLevelOne = "only_level_one"; // the picker's limit when only level 1 is open
inline constexpr const char* go = "go"; // confirms the picked level

// Results screen
inline constexpr const char* result = "result";
inline constexpr const char* numbersMode = "numbers_mode";
inline constexpr const char* modeLevels = "mode_levels";
inline constexpr const char* compartirPunts = "compartir_punts"; // "#appname"; the download link follows
inline constexpr const char* points = "points";
inline constexpr const char* numbers = "numbers"; // the six dealt numbers
inline constexpr const char* yourSolution = "your_solution";
inline constexpr const char* modeBoard = "mode_board"; // the mode leaderboard's entry
inline constexpr const char* globalBoard = "global_board"; // the global leaderboard's entry
inline constexpr const char* score = "score";
inline constexpr const char* rank = "rank";
inline constexpr const char* next = "next";
inline constexpr const char* noEntryYet = "no_entry_yet"; // a board that holds no entry of the player's
inline constexpr const char* notSignedIn = "not_signed_in"; // a board that cannot be read while signed out

// Menu
inline constexpr const char* modeEasy = "mode_easy";
inline constexpr const char* modeMedium = "mode_medium";
inline constexpr const char* modeHard = "mode_hard";
inline constexpr const char* modeInsane = "mode_insane";
inline constexpr const char* signIn = "sign_in";
inline constexpr const char* signOut = "sign_out";
inline constexpr const char* leaderboards = "leaderboards";
inline constexpr const char* leaderboard = "leaderboard";
inline constexpr const char* achievements = "achievements";
inline constexpr const char* menu = "menu";
inline constexpr const char* back = "back";
inline constexpr const char* quit = "quit";

// Coins: daily gift and rewarded video
inline constexpr const char* dailyCoins = "daily_coins"; // "{n}": the gift
inline constexpr const char* progressNotSaved = "progress_not_saved"; // toast: the stores run in memory this run
inline constexpr const char* progressKeptAside = "progress_kept_aside"; // toast: a damaged store was moved aside
inline constexpr const char* watchVideo = "watch_video";
inline constexpr const char* videoReward = "video_reward"; // "{n}": coins a watched video pays
inline constexpr const char* videoWatched = "video_watched";
inline constexpr const char* videoSkipped = "video_skipped";
inline constexpr const char* videoNotReady = "video_not_ready";
inline constexpr const char* adTitle = "ad_title"; // the local ad network's video screen
inline constexpr const char* adCountdown = "ad_countdown"; // "{n}": seconds left
inline constexpr const char* adHint = "ad_hint"; // under the video screen's title
inline constexpr const char* skip = "skip";

// Toasts
inline constexpr const char* copiedToClipboard = "copied_to_clipboard";

// The local game services' own screens. The stand-ins below applib name these tags as
// literals, through platform::standInText (platform/StandInTexts.h).
inline constexpr const char* gsTitle = "gs_title";
inline constexpr const char* gsSignInMessage = "gs_sign_in_message";
inline constexpr const char* gsSignInFailed = "gs_sign_in_failed";
inline constexpr const char* cancel = "cancel";
inline constexpr const char* loading = "loading";
inline constexpr const char* you = "you"; // the local player's name on a board
inline constexpr const char* noScores = "no_scores";
inline constexpr const char* unlocked = "unlocked";
inline constexpr const char* locked = "locked";
inline constexpr const char* boardEasy = "board_easy";
inline constexpr const char* boardMedium = "board_medium";
inline constexpr const char* boardHard = "board_hard";
inline constexpr const char* boardInsane = "board_insane";
inline constexpr const char* boardGlobal = "board_global";
inline constexpr const char* achEasy = "ach_easy";
inline constexpr const char* achMedium = "ach_medium";
inline constexpr const char* achHard = "ach_hard";
inline constexpr const char* achInsane = "ach_insane";
inline constexpr const char* achEasyDesc = "ach_easy_desc"; // "{n}": levels to win
inline constexpr const char* achMediumDesc = "ach_medium_desc"; // "{n}"
inline constexpr const char* achHardDesc = "ach_hard_desc"; // "{n}"
inline constexpr const char* achInsaneDesc = "ach_insane_desc"; // "{n}"
inline constexpr const char* achLevels = "ach_levels"; // "{n}": 50, 200, 500, 1000, 2000
inline constexpr const char* achLevelsDesc = "ach_levels_desc"; // "{n}"
inline constexpr const char* player = "player"; // a board's column head
inline constexpr const char* gsNoScore = "gs_no_score"; // the list of boards: no entry of the player
inline constexpr const char* gsNoScoreNote = "gs_no_score_note"; // under a board the player is not on
inline constexpr const char* gsLevelValue = "gs_level_value"; // "{n}": the player's level on a mode board
inline constexpr const char* gsPointsValue = "gs_points_value"; // "{n}": the player's points, grouped
inline constexpr const char* gsUnlockedCount = "gs_unlocked_count"; // "{n}" of "{total}" achievements
inline constexpr const char* retry = "retry";
inline constexpr const char* save = "save";
inline constexpr const char* gsOffline = "gs_offline"; // the game server gave no answer
inline constexpr const char* gsUnavailable = "gs_unavailable"; // 429 or 5xx: asking again may help
inline constexpr const char* gsRefused = "gs_refused"; // 401 or another 4xx: asking again will not help
inline constexpr const char* gsYourRank = "gs_your_rank"; // "{n}": the player's rank on a board
inline constexpr const char* gsAroundYou = "gs_around_you"; // the rows of a board around the player
inline constexpr const char* gsAccount = "gs_account";
inline constexpr const char* gsDisplayName = "gs_display_name";
inline constexpr const char* gsChangeName = "gs_change_name";
inline constexpr const char* gsNoName = "gs_no_name"; // under the neutral name of a player without one
inline constexpr const char* gsNamePrompt = "gs_name_prompt"; // above the name as it will be stored
inline constexpr const char* gsNameEmpty = "gs_name_empty"; // a name of blanks only
inline constexpr const char* gsNameTooLong = "gs_name_too_long"; // "{n}": the longest name in characters
inline constexpr const char* gsNameBadChar = "gs_name_bad_char";
inline constexpr const char* gsRecoveryNote = "gs_recovery_note"; // the account area, above the recovery buttons
inline constexpr const char* gsShowCode = "gs_show_code";
inline constexpr const char* gsEnterCode = "gs_enter_code";
inline constexpr const char* gsCodePrompt = "gs_code_prompt"; // the empty code field
inline constexpr const char* gsCodeHint = "gs_code_hint";
inline constexpr const char* gsCodeUnknown = "gs_code_unknown";

// Server notification dialog
inline constexpr const char* ok = "OK";
inline constexpr const char* download = "download";
inline constexpr const char* close = "close";
inline constexpr const char* later = "later";
inline constexpr const char* noThanks = "no_thanks";
inline constexpr const char* newFreeGame = "new_free_game";
inline constexpr const char* msgPublicitat = "msg_publicitat"; // "#appname": the promoted app

// Rate-us prompt
inline constexpr const char* rateTitle = "rate_title"; // "#appname"
inline constexpr const char* rateMessage = "rate_message"; // "#appname"
inline constexpr const char* rateNow = "rate_now";

// Drop-down menu, about box, language dialog
inline constexpr const char* share = "share";
inline constexpr const char* sendBug = "send_bug";
inline constexpr const char* myApps = "my_apps";
inline constexpr const char* about = "about";
inline constexpr const char* chooseLanguage = "choose_language";
inline constexpr const char* debugLogOn = "debug_log_on"; // toast: five presses on the about box's version
inline constexpr const char* debugLogOff = "debug_log_off";

// Speech: what the game screen and the menu's speech switch say aloud. A finished line is
// read "100 plus 2 is 102": value, sign word, value, speech_equals, result, in that order
// in every language.
inline constexpr const char* speechOn = "speech_on"; // the switch has just turned speech on
inline constexpr const char* speechTarget = "speech_target"; // "{n}": the target of the puzzle shown
inline constexpr const char* speechPlus = "speech_plus";
inline constexpr const char* speechMinus = "speech_minus";
inline constexpr const char* speechTimes = "speech_times";
inline constexpr const char* speechDivided = "speech_divided";
inline constexpr const char* speechEquals = "speech_equals";
inline constexpr const char* speechWin = "speech_win"; // the exact result

// Daily puzzle and statistics
inline constexpr const char* dailyTitle = "daily_title";
inline constexpr const char* dailyPlay = "daily_play";
inline constexpr const char* dailyReplay = "daily_replay";
inline constexpr const char* dailyNotCounted = "daily_not_counted";
inline constexpr const char* dailySolved = "daily_solved";
inline constexpr const char* dailyNotSolved = "daily_not_solved";
inline constexpr const char* dailyNotPlayed = "daily_not_played";
inline constexpr const char* dailyShortest = "daily_shortest";
inline constexpr const char* dailyArchive = "daily_archive";
inline constexpr const char* streak = "streak";
inline constexpr const char* bestStreak = "best_streak";
inline constexpr const char* daysPlayed = "days_played";
inline constexpr const char* averageTime = "average_time";
inline constexpr const char* bestTime = "best_time";
inline constexpr const char* linesUsed = "lines_used";
inline constexpr const char* statistics = "statistics";
inline constexpr const char* levelsWon = "levels_won";
inline constexpr const char* bestScore = "best_score";
inline constexpr const char* hintsBought = "hints_bought";
inline constexpr const char* sharePicture = "share_picture";
inline constexpr const char* pictureSaved = "picture_saved";
inline constexpr const char* dailyRank = "daily_rank"; // "{n}": the rank, of "{total}" players of the day
inline constexpr const char* dailyRankNone = "daily_rank_none";
inline constexpr const char* dailyRankOffline = "daily_rank_offline";
inline constexpr const char* motionReduced = "motion_reduced"; // toast: R turned reduced motion on
inline constexpr const char* motionFull = "motion_full"; // toast: R turned it off again

// Onboarding: the how-to-play card and its offer at the first start, the guided first
// puzzle's pointers, and the reasons of a refused number press
inline constexpr const char* howToPlay = "how_to_play"; // the card's title and its menu row
inline constexpr const char* howToPlayOffer = "how_to_play_offer"; // the first start's offer of the card
inline constexpr const char* howToPlayNumbers = "how_to_play_numbers";
inline constexpr const char* howToPlayLine = "how_to_play_line";
inline constexpr const char* howToPlayClock = "how_to_play_clock";
inline constexpr const char* howToPlayHints = "how_to_play_hints";
inline constexpr const char* guideNumber = "guide_number";
inline constexpr const char* guideSign = "guide_sign";
inline constexpr const char* guideSecond = "guide_second";
inline constexpr const char* guideResult = "guide_result";
inline constexpr const char* refusedUsed = "refused_used"; // toast: a press on an emptied slot
inline constexpr const char* refusedSubtraction = "refused_subtraction"; // toast: a difference that is not positive
inline constexpr const char* refusedDivision = "refused_division"; // toast: a division that is not exact

} // namespace applib::tags
