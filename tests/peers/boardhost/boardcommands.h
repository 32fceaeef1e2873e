#pragma once

// The board commands of the board test host: one board session object on an offscreen view, driven
// by synthetic pointer and key input, with its items and a picture of its view for the test.

#include <QJsonObject>
#include <QString>

#include <functional>
#include <map>

namespace boardhost {

using Command = std::function<void(const QJsonObject &args, QJsonObject &reply)>;

// board {uuid, role, remote, authorise, vertical, width, height}: makes the board (once) and shows its
// view at width x height over a document of the same size, white, pen black 4, highlighter 20.
// setBoard {remote, authorise}; draw {stylus 0|1|2|3, points [[x, y], ...]}: a left-button drag on
// the viewport in view pixels with that stylus (3: select and move); press {stylus, points}, move
// {points}, release {points}: the same drag in steps, the button held in between; click {x, y} with
// stylus 3; key {key: "Delete"}; clear; scroll {pos} (reply: value); items (reply: the strokes groups
// of the current page: uuid, x, y, left, top, right, bottom in scene units; openPieces: pieces of
// strokes still being drawn); inkShown (reply: ink, the dark pixels of the view as the screen shows it,
// painted and flushed rather than rendered for the asking); png {path}. Until the board
// exists they answer {"error": "no board"}.
// snapshot {on}: the board keeps (or stops keeping) its records on the snapshot service at the
// "zu-domain" property; picture {path, uuid, url, x, y, z, messageId}: the file as a picture of the
// current page at half its size, its record sent as the board plug-in sends it (reply: record).
void addBoardCommands(std::map<QString, Command> &commands);

} // namespace boardhost
