#pragma once

#include <QTimer>
#include <QWidget>

// The splash window: a borderless picture shown while start-up prepares the program, and shown
// modally by the report viewer as an about picture (a click or Esc closes it unless ShowAsSplash).
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    ~frmSplash() override;

    bool ShowAsSplash() const { return m_showAsSplash; }
    void setShowAsSplash(bool on);
    // Paints the window at once (start-up has no event loop running yet).
    void Refresh();
    static QPixmap picture();
    // Shows the picture modally as the program's about picture, until a click or Esc closes it.
    static void ShowAsAbout(QWidget* owner);

signals:
    void closed();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool m_showAsSplash = false;
    QTimer m_timer1;
};
