#pragma once
// The frameless 1300 x 740 hall window: navigation column, title strip with the two switch buttons and the
// window buttons, and the page stack. Internal to the library; plug-ins reach it through ZuHallMainControl.
#include <QList>
#include <QWidget>

class NcFramelessHelper;
class QButtonGroup;
class QLabel;
class QPushButton;
struct PluginInfo;

class ZuHallMainWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ZuHallMainWidget(QWidget *parent = nullptr);
    ~ZuHallMainWidget() override;

    QPushButton *creatPluginBtn(const PluginInfo &info);
    void sortPluginBtn();
    void loadPluginWidget(QWidget *page);
    QWidget *currentPage() const;
    void setHasUpdate(bool hasUpdate);
    void showShade(bool visible, const QString &colour);

signals:
    void closeHall();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildForm();
    void setMaximised(bool maximised);

    NcFramelessHelper *m_helper;
    QButtonGroup *m_navGroup;
    QWidget *m_shade;
    QList<QPushButton *> m_navButtons;
    QString m_shadeColour = QStringLiteral("#B2000000");
    QLabel *m_hasUpdate;
    QWidget *m_logo;
    struct Form;
    Form *m_ui;
};
