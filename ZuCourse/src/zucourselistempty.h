#pragma once
// The fixed panel a course list shows instead of its rows when it has none.
#include <QWidget>

class ZuCourseListEmpty : public QWidget
{
    Q_OBJECT
public:
    explicit ZuCourseListEmpty(QWidget *parent = nullptr);
    ~ZuCourseListEmpty() override;

private:
    QWidget *m_container;
};
