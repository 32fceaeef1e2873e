#pragma once
// The notes of a just-installed update: read from "UpdateContext.ini" in the local data folder, shown
// once when they belong to the running version, after which the file is deleted. GUI thread only.
#include <QWidget>

namespace Ui {
class UpdateContextDlg;
}

class UpdateContextDlg : public QWidget
{
    Q_OBJECT
public:
    explicit UpdateContextDlg(QWidget *parent = nullptr);
    ~UpdateContextDlg() override;

    // The notes file the update service writes.
    static QString notesFile();

    void initUI();
    void showContext();

private:
    void readNotes();

    bool m_matched = false;
    QString m_version; // the notes' version, shown in the title line
    Ui::UpdateContextDlg *ui;
};
