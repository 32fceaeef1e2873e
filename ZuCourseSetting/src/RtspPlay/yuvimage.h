#pragma once
// The picture conversion of the device dialog and the video page: an I420 frame (a full-size Y plane,
// then the U plane and the V plane, each (width / 2) x (height / 2)) into an opaque RGB32 image, with
// the integer ITU-R BT.601 limited-range formula.
#include <QByteArray>
#include <QImage>

// A null image for a frame of odd or non-positive size, or one shorter than width x height x 3 / 2 bytes.
QImage yuv420ToQImage(const unsigned char *data, qint64 size, int width, int height);
QImage yuv420ToQImage(const QByteArray &frame, int width, int height);
// The same into *image, whose memory is written again when it has the frame's size and format and
// nobody else holds it (a preview that shows every frame then allocates nothing); false, and *image
// unchanged, for a frame the conversion refuses.
bool yuv420IntoImage(const QByteArray &frame, int width, int height, QImage *image);
