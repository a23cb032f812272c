#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace rpt {
class ReportViewerControl;
}

// The viewer's search box: each Find Next asks the viewer control for the next occurrence.
class frmRepSearch : public QDialog
{
    Q_OBJECT
public:
    explicit frmRepSearch(QWidget* parent = nullptr);

    rpt::ReportViewerControl* crViewer = nullptr; // set by the viewer before showing

    QLabel* lblCaption;
    QLabel* lblSearchFor;
    QLineEdit* txtSearchFor;
    QPushButton* cmdFindNext;
    QPushButton* cmdCancel;

    void cmdFindNext_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
