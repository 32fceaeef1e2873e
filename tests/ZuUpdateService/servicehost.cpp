// The update service with a fixed session user in place of logind (no logind in test containers):
// ZU_TEST_SESSION_UID and ZU_TEST_SESSION_HOME name the user installers run for.
#include "zuserviceapplicaion.h"
#include "zuutility.h"

#include <cstdlib>

namespace {

class FixedSessionLookup : public SessionLookup
{
public:
    bool activeUser(SessionUser *user) override
    {
        const char *uid = std::getenv("ZU_TEST_SESSION_UID");
        const char *home = std::getenv("ZU_TEST_SESSION_HOME");
        if (!uid || !home || !ZuUtility::userFromUid(uid_t(std::strtoul(uid, nullptr, 10)), user))
            return false;
        user->home = QString::fromLocal8Bit(home);
        user->environment.insert(QStringLiteral("HOME"), user->home);
        return true;
    }
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("chengling"));
    FixedSessionLookup sessions;
    ZuServiceApplicaion service(argc, argv, &sessions);
    return service.exec();
}
