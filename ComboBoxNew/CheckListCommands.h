#pragma once

#include "ComboBoxNew/ItemObject.h"

#include <QList>
#include <QString>

#include <array>

namespace ComboBoxNew {

class TListBoxFilterEngine;

// The five commands of the check list's popup menu, numbered from 1 in menu order; each menu
// action carries its number in data().
enum CheckListCommand { MarkAll = 1, UnmarkAll, InvertMarks, ShowOnlyMarked, ShowOnlyUnmarked };

// Captions of the popup commands, in command order (the command number is the position + 1).
extern const std::array<QString, 5> CheckListCaptions;

// The marking commands, on the checked item numbers of a combo with count items. They give the
// same list as SetItemChecked for every item number in ascending order, in linear instead of
// quadratic time.
void markAll(QList<ItemObject> &checked, qsizetype count);
void unmarkAll(QList<ItemObject> &checked, qsizetype count);
void invertMarks(QList<ItemObject> &checked, qsizetype count);

// The show-only commands, on the engine of the dropped-down check list; checked stays as it is.
void showOnlyMarked(TListBoxFilterEngine &engine, const QList<ItemObject> &checked);
void showOnlyUnmarked(TListBoxFilterEngine &engine, const QList<ItemObject> &checked,
                      qsizetype count);

} // namespace ComboBoxNew
