#pragma once

// The MD5 text of a board item's source file, empty until the item's checker answers.

#include "zuboardbase_global.h"

#include <QString>

class ZUBOARDBASE_EXPORT ZuMd5
{
public:
    virtual ~ZuMd5();
    virtual void setMd5(const QString &md5);
    virtual QString md5() const;

private:
    QString m_md5;
};
