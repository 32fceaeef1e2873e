#pragma once
// Names of the values that the modules of one client process share as dynamic properties of the
// application object (QObject::setProperty / property on qApp). Matched exactly, case included:
// kUsername ("username") and kUserName ("userName") are different values. A value nobody wrote reads as
// an invalid variant: empty text, 0, false. Secrets (kPassword, kZuPwd, kToken) are read and written
// here like the rest but never go into a log line.
// Header only, so every writer and reader can include it without linking anything.

namespace ZuAppProperty {

// Platform, deployment and role data.
constexpr char kZuHost1[] = "zu-host1";
constexpr char kZuHost2[] = "zu-host2";
constexpr char kZuHost3[] = "zu-host3";
constexpr char kZuHost4[] = "zu-host4";
constexpr char kZuAppId[] = "zu-appid";
constexpr char kZuService[] = "zu-service";
constexpr char kZuDomain[] = "zu-domain";
constexpr char kZuRole[] = "zu-role";
constexpr char kZuRoleLevel[] = "zu-roleLevel";
constexpr char kZuAreaId[] = "zu-areaId";
constexpr char kZuSchoolId[] = "zu-schoolId";
constexpr char kZuSubjectId[] = "zu-subjectId";
constexpr char kZuSubjectName[] = "zu-subjectName";
constexpr char kZuIsAdmin[] = "zu-isAdmin";
constexpr char kZuIsApp[] = "zu-isApp";
constexpr char kZuIsOrgan[] = "zu-isOrgan";
constexpr char kZuPwd[] = "zu-pwd"; // secret
constexpr char kZuUsername[] = "zu-username";

// The signed-in user and the launch values.
constexpr char kToken[] = "token"; // secret
constexpr char kUuid[] = "uuid";
constexpr char kUserName[] = "userName";
constexpr char kAccount[] = "account";
constexpr char kUsername[] = "username";
constexpr char kPassword[] = "password"; // secret
constexpr char kUserNamePhone[] = "userNamePhone";
constexpr char kSchemeShare[] = "schemeShare";
constexpr char kViaLocal[] = "viaLocal";
constexpr char kViaUrl[] = "viaurl";
constexpr char kIsViaLocal[] = "isViaLocal";
constexpr char kCourseId[] = "courseID";
constexpr char kCourseRole[] = "courseRole";
constexpr char kCheckUpdate[] = "CheckUpdate";
constexpr char kUserId[] = "userid";
// True once a confirmed server settings change ended the login: the program ends with its own exit status,
// so whoever started it may start it again with the new settings.
constexpr char kServerSettingsChanged[] = "serverSettingsChanged";
// The main program's browser profile (a QObject*, a QWebEngineProfile) for the plug-ins' web views.
constexpr char kBrowserProfile[] = "browserProfile";

// Layout values of the room window, written and read through the UI helper only.
constexpr char kScreenWidth[] = "screenWidth";
constexpr char kScreenHeight[] = "screenHeight";
constexpr char kLayoutMarginLeft[] = "layoutMarginLeft";
constexpr char kLayoutMarginTop[] = "layoutMarginTop";
constexpr char kLayoutMarginRight[] = "layoutMarginRight";
constexpr char kLayoutMarginBottom[] = "layoutMarginBottom";
constexpr char kTaskBarAlignment[] = "taskBarAlignment";
constexpr char kTaskBarWidth[] = "taskBarWidth";
constexpr char kTaskBarHeight[] = "taskBarHeight";
constexpr char kVideoItemWidth[] = "videoItemWidth";
constexpr char kVideoItemHeight[] = "videoItemHeight";
constexpr char kWidgetWidth16Ratio9[] = "widgetWidth16Ratio9";
constexpr char kWidgetHeight16Ratio9[] = "widgetHeight16Ratio9";
constexpr char kToolBarExistPopWidget[] = "toolBarExistPopWidget";

} // namespace ZuAppProperty
