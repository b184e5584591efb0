#pragma once

#include "ComboBoxNew/TListBox.h"
#include "ComboBoxNew/comboboxnew_export.h"

#include <QObject>
#include <QString>

#include <memory>

namespace ComboBoxNew {

class TListBoxFilterEnginePrivate;

/// Narrows the items of one list box by a typed text, or moves its selection to the next item
/// with a given first letter. A filter never deletes an item for good: rejected items wait in
/// Hidden, with their objects and check marks, until a later filter, an empty text or ShowOnly
/// brings them back. Comparisons ignore case (upper case by the user's locale).
///
/// Mode, SeekText and LastSeekMatched are written by whoever holds the engine; the engine itself
/// never changes Mode.
///
/// One engine per list box: the list box keeps Hidden, so its check-list operations reach it.
class COMBOBOXNEW_EXPORT TListBoxFilterEngine : public QObject
{
    Q_OBJECT
public:
    /// How long FilterText waits for the next keystroke before a contains filter runs.
    static constexpr int kContainsDelayMs = 300;

    /// The engine becomes a child of the list box, its only owner, and is freed with it.
    explicit TListBoxFilterEngine(TListBox *listBox);
    /// Hidden items are dropped, not given back to the list box.
    ~TListBoxFilterEngine() override;

    /// @name What the holder of the engine sets
    /// @{

    /// 0 first-letter seek, 1 prefix filter, anything else contains filter; 0 at first.
    quint8 Mode() const;
    void setMode(quint8 mode);  ///< Sets Mode; it takes effect with the next FilterText.
    /// The typed text, SeekFirstLetter looks for its last letter; empty at first.
    QString SeekText() const;
    void setSeekText(const QString &text);  ///< Sets SeekText.
    /// Whether the last SeekFirstLetter found an item; false at first.
    bool LastSeekMatched() const;
    void setLastSeekMatched(bool matched);  ///< Sets LastSeekMatched.
    /// @}

    TListBox *ListBox() const;    ///< The list box it filters.
    QString PendingText() const;  ///< The text of the countdown; empty at first.

    /// Every change of the typed text. The contains filter runs once, kContainsDelayMs after
    /// the last call, with that call's text.
    void FilterText(const QString &text);
    /// Afterwards exactly the items whose object is in objects are shown; each entry that
    /// matched an item is removed from objects. An empty list changes nothing.
    void ShowOnly(QList<ItemObject> &objects);

    /// Shows exactly the items that start with text (all of them for an empty text), at once.
    void FilterPrefix(const QString &text);
    /// Shows exactly the items that contain text (all of them for an empty text), at once.
    void FilterContains(const QString &text);
    /// Makes the first item that starts with the last letter of SeekText current: from the
    /// current item on (behind it when the last seek matched), wrapping around to the top.
    /// Sets LastSeekMatched; an empty SeekText does nothing.
    void SeekFirstLetter();
    /// The end of the countdown: the contains filter with the pending text.
    void TimerTick();

    /// @name The items a filter holds hidden, in order
    /// @{

    /// The number of hidden items.
    int HiddenCount() const;
    QString HiddenStrings(int j) const;  ///< Text of hidden item j.
    ItemObject HiddenObjects(int j) const;  ///< Object of hidden item j.
    bool HiddenChecked(int j) const;  ///< Check mark of hidden item j.
    /// @}

signals:
    /// A contains filter with a non-empty text left the list box without items. Whoever holds
    /// the list decides what that means (a free-text combo closes its drop-down).
    void emptied();
    /// At the end of every FilterPrefix, FilterContains and ShowOnly: the time the step took.
    void filtered(qint64 nsecs);

private:
    friend class TListBoxFilterEnginePrivate;
    std::unique_ptr<TListBoxFilterEnginePrivate> d;
};

} // namespace ComboBoxNew
