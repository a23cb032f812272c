#pragma once

#include "config/labelsheetsettings.h"

#include <QDialog>
#include <QRect>
#include <QString>

#include <array>

class clsAppConf;
class QFrame;
class QGroupBox;
class QLabel;
class QPushButton;
class QSpinBox;

// The label sheet offsets: moves the labels of the label report up, down, left and right, sets the
// distance from label to label and the offset of the text inside a label, with a preview of eight
// labels and two presets. OK stores the values the user changed (whole twips, as text) in the
// configuration object and the INI file, and nothing else; Cancel stores nothing. A stored value the
// sheet cannot hold, or no number, is shown as its default and told when the dialog shows. Esc does nothing here: only
// the buttons close it.
class frmFormatStickers : public QDialog
{
    Q_OBJECT
public:
    // conf: the configuration whose label sheet offsets the dialog shows and stores; kept by reference.
    explicit frmFormatStickers(clsAppConf& conf, QWidget* parent = nullptr);

    // The values being edited, in twips.
    int topOffset() const { return m_values[labelsheet::kTopOffset]; }
    int leftOffset() const { return m_values[labelsheet::kLeftOffset]; }
    int verticalPitch() const { return m_values[labelsheet::kVerticalPitch]; }
    int internalOffset() const { return m_values[labelsheet::kInternalTopOffset]; }

    // Where the preview draws label i (0-7) and line k (0-3: its top), in twips inside the preview.
    QRect stickerTwips(int i) const { return m_stickerNow[i]; }
    int intHeightTopTwips(int k) const { return m_lineTop[k]; }

    QPushButton* cmdStickUp() const { return m_cmdStickUp; }
    QPushButton* cmdStickDown() const { return m_cmdStickDown; }
    QPushButton* cmdStickLeft() const { return m_cmdStickLeft; }
    QPushButton* cmdStickRight() const { return m_cmdStickRight; }
    QPushButton* cmdReset1() const { return m_cmdReset1; }
    QPushButton* cmdReset2() const { return m_cmdReset2; }
    QSpinBox* UpDownHeight() const { return m_upDownHeight; }
    QSpinBox* UpDownIntHeight() const { return m_upDownIntHeight; }
    QPushButton* OKButton() const { return m_okButton; }
    QPushButton* CancelButton() const { return m_cancelButton; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void redraw();
    void applyPreset(int pitch, int top, int left, int internal);
    void confirm();

    clsAppConf& m_conf;
    std::array<int, labelsheet::kLabelSheetSettings> m_values {}; // by labelsheet::LabelSheetSettingIndex
    std::array<int, labelsheet::kLabelSheetSettings> m_shown {}; // the values as the dialog opened with them
    QString m_notice; // the stored values shown as their defaults, told when the dialog shows
    bool m_previewReady = false;
    QRect m_stickerLaidOut[8];
    QRect m_stickerNow[8];
    int m_lineTop[4] = {};

    QLabel* m_lblCaption;
    QGroupBox* m_frameStick;
    QFrame* m_sticker[8];
    QFrame* m_intHeight[4];
    QGroupBox* m_positionFrame;
    QPushButton* m_cmdStickUp;
    QPushButton* m_cmdStickDown;
    QPushButton* m_cmdStickLeft;
    QPushButton* m_cmdStickRight;
    QLabel* m_lblHeight;
    QSpinBox* m_upDownHeight;
    QLabel* m_lblHeightNumber;
    QLabel* m_lblIntHeight;
    QSpinBox* m_upDownIntHeight;
    QLabel* m_lblIntHeightNumber;
    QPushButton* m_cmdReset1;
    QPushButton* m_cmdReset2;
    QPushButton* m_okButton;
    QPushButton* m_cancelButton;
};
