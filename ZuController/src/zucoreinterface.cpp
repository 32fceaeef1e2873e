/*
 * Supplies empty default bodies for operations of ZuCoreInterface, and the destructors of both
 * service interfaces.
 */
#include "zucoreinterface.h"
#include "zucontrollerservice.h"

ZuCoreInterface::~ZuCoreInterface() = default;
void ZuCoreInterface::reservedOperation1() {}
void ZuCoreInterface::installTranslator(const QString &) {}
void ZuCoreInterface::updateTranslator(const QString &, const QString &) {}
void ZuCoreInterface::reservedOperation2() {}
void ZuCoreInterface::clearContext() {}
void ZuCoreInterface::initContext(const QString &) {}

ZuControllerService::~ZuControllerService() = default;
