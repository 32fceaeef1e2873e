/*
 * Stores the text exactly as given, without checking its format.
 */
#include "zumd5.h"

ZuMd5::~ZuMd5() = default;
void ZuMd5::setMd5(const QString &md5) { m_md5 = md5; }
QString ZuMd5::md5() const { return m_md5; }
