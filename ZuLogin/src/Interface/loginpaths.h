#pragma once

// Gateway paths of the login client, relative to HttpSession::baseUrl, and the platform constants.

namespace ZuLoginPath {

constexpr char kPhoneIsUse[] = "/user/user/brisko/phone/isUse";
constexpr char kLogin[] = "/user/user/login";
constexpr char kPersonalInfo[] = "/user/edu/cloud/get/personal/info";
constexpr char kAccountInfo[] = "/user/edu/cloud/get/account/by/userId";
constexpr char kOrganLogin[] = "/user/edu/cloud/organ/login";
constexpr char kTenantId[] = "/base/system/tenant/school/brisko/get/tenant/id/by/domain";
constexpr char kCreateQrCodeId[] = "/user/user/brisko/createQrCodeId";
constexpr char kQrLoginStatus[] = "/user/user/brisko/qrCode/loginStatus";
constexpr char kForgetPassCode[] = "/user/user/getForgetPassCode"; // + "/" + phone
constexpr char kRegisterPhoneCaptcha[] = "/user/user/register/phoneCaptcha"; // + "/" + phone
constexpr char kCheckForgetPasswordCode[] = "/user/user/check/forgetPasswordCode";
constexpr char kCheckRegisterCode[] = "/user/user/brisko/check/registerCode";
constexpr char kForgetPassUpdate[] = "/user/user/app/forgetPassUpdate";
constexpr char kRegisterPhone[] = "/user/user/register/phone";

constexpr char kPlatformCode[] = "206";
constexpr char kRegisterPfId[] = "11";

// The login body's AES-128 key: setting [login] "cipherKey", this text by default. The gateway expects
// it, so it only obscures the body; the transport's own security is what protects it.
constexpr char kCipherKeyGroup[] = "login";
constexpr char kCipherKeySetting[] = "cipherKey";
constexpr char kDefaultCipherKey[] = "k-p-d-n-os-bluey";

// The organisation's OAuth sign-on server: its address and the application key it issued are settings
// ([login] "oauthServer", "oauthAppKey"); an https address is used with certificate checks.
constexpr char kOAuthLogin[] = "/sso-oauth/client/login";
constexpr char kOAuthValidateTgt[] = "/sso-oauth/client/validateTgt";
constexpr char kOAuthServerSetting[] = "oauthServer";
constexpr char kOAuthAppKeySetting[] = "oauthAppKey";
constexpr char kDefaultOAuthServer[] = "https://sso.zevaduze.com";
constexpr char kDefaultOAuthAppKey[] = "3b0e9a5d27c41f86e0d5b7a912c4e6f8";

} // namespace ZuLoginPath
