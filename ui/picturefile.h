#pragma once

#include <QImage>
#include <QString>

namespace mdlGUI {

// A picture file read for showing, and why it could not be when it could not.
struct PictureFile
{
    enum Problem {
        None,
        Missing, // no such file, or it cannot be opened
        NotAFile, // a folder, a pipe, a device: nothing is read from it
        NotAPicture, // no picture format the program reads
        Damaged, // a picture format whose data cannot be decoded
        TooLarge, // more pixels than the image reader may hold in memory
        FileTooLarge, // a file larger than a picture may be: nothing is read from it
    };
    QImage image; // null unless problem is None
    Problem problem = Missing;
    QSize size; // the picture's size in pixels, when its header could be read
};

// Reads the picture at path. Only a regular file no larger than a picture may be is read, and it is
// opened without waiting, so that a stored path naming a pipe or a device can never hold the window up.
PictureFile readPictureFile(const QString& path);

// Why the chosen file cannot be shown as a picture, in the UI language, naming the file; "" when
// it can be.
QString pictureProblemText(const PictureFile& picture, const QString& path);

} // namespace mdlGUI
