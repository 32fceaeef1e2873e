/*
 * Runs the service on the command line and returns exec's result as exit code.
 */
#include "zuserviceapplicaion.h"
#include "zuutility.h"

int main(int argc, char **argv)
{
    QCoreApplication::setOrganizationName(QStringLiteral("chengling"));
    LogindSessionLookup sessions;
    ZuServiceApplicaion service(argc, argv, &sessions);
    return service.exec();
}
