#pragma once

#include <QLabel>
#include <QPointer>
#include <QString>

#include <memory>

namespace ComboBoxNew {

class TListBox;
class TListBoxFilterEngine;

// What THintListBox and THintCheckListBox add to their list boxes, written once for both.
class HintListSupport {
public:
    explicit HintListSupport(TListBox *list);
    ~HintListSupport();

    void mouseMoved(const QPoint &clientPos);
    void hideHint();
    // The typed-text part of a key press (text: the key's text, not empty). false when the
    // key ends here (Escape): no filter, no OnKeyPress, no inherited handling.
    bool keyPress(const QString &text);
    void applyFilter(const QString &text);

    TListBox *list;
    int lastHintIndex = -1;
    QPointer<QLabel> hintWindow;   // one per list box, reused for every hint
    QString typedText;
    std::unique_ptr<TListBoxFilterEngine> filterEngine;

private:
    QLabel *ensureHintWindow();
    QMetaObject::Connection scrollWatch;
};

} // namespace ComboBoxNew
