#pragma once

// Inside the unit only. What a filter engine holds: the fields its holder sets, the countdown of
// the contains filter, and what it remembers of the last filter so that a text typed on from it
// tests as few items as it can.

#include "ComboBoxNew/TListBoxFilterEngine.h"

#include <QPointer>
#include <QString>
#include <QTimer>

#include <vector>

namespace ComboBoxNew {

class ListModel;
class ListStore;

class TListBoxFilterEnginePrivate
{
public:
    TListBoxFilterEnginePrivate(TListBoxFilterEngine *q, TListBox *listBox);

    static TListBoxFilterEnginePrivate *get(TListBoxFilterEngine *engine)
    {
        return engine->d.get();
    }
    static const TListBoxFilterEnginePrivate *get(const TListBoxFilterEngine *engine)
    {
        return engine->d.get();
    }

    bool timerActive() const { return timer.isActive(); }  // a countdown is under way
    // A countdown under way ends without filtering (the list it would filter is closed).
    void cancelPending() { timer.stop(); }

    void filter(const QString &text, bool contains);
    const ListStore *store() const;

    TListBoxFilterEngine *const q;
    quint8 mode = 0;
    QString seekText;
    bool lastSeekMatched = false;
    QPointer<TListBox> listBox;
    // Freed before the engine when the list box goes: then nothing is left to read or move.
    QPointer<ListModel> model;
    QTimer timer;
    QString pendingText;

    // The last filter, and the store's generation right after it: as long as that holds, its
    // shown items all pass its test and its hidden items all fail it.
    struct LastFilter
    {
        QString upper;
        bool contains = false;
        bool valid = false;
        quint64 generation = 0;
    };
    LastFilter last;
    // The texts typed on the way to the last filter, each with the number of items the next,
    // narrower text hid: those are at Hidden's front, the latest first. Going back to one of the
    // texts brings back exactly them, without testing an item.
    struct Step
    {
        QString upper;
        size_t hid = 0;
    };
    std::vector<Step> steps;
};

} // namespace ComboBoxNew
