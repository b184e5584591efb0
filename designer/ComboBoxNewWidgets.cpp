/*
 * Describes three widgets to Qt Designer: a combo, a list box and a check list box.
 * ComboBoxNewWidgets builds one ComboBoxNewWidget for each, holding its names, tool tip and a
 * factory that creates the real widget. Initializing any of them first starts the unit that the
 * widgets share.
 */
#include "ComboBoxNewWidgets.h"

#include <ComboBoxNew/ComboBoxNew.h>
#include <ComboBoxNew/TComboBoxNew.h>
#include <ComboBoxNew/TListBox.h>

#include <QIcon>

namespace {

// Designer's preview lets a combo drop down: the shared lists must exist by then. Designer
// keeps the plugin until it exits, so they are built once and never freed.
void startUnitOnce()
{
    static const bool started = [] {
        ComboBoxNew::initializeUnit();
        return true;
    }();
    Q_UNUSED(started);
}

} // namespace

ComboBoxNewWidget::ComboBoxNewWidget(const QString &className, const QString &header,
                                     const QString &toolTip, const QString &objectName,
                                     Factory create, QObject *parent)
    : QObject(parent), m_className(className), m_header(header), m_toolTip(toolTip),
      m_objectName(objectName), m_create(std::move(create))
{
}

QString ComboBoxNewWidget::group() const
{
    return QStringLiteral("ComboBoxNew");
}

QIcon ComboBoxNewWidget::icon() const
{
    return QIcon();
}

void ComboBoxNewWidget::initialize(QDesignerFormEditorInterface *)
{
    if (m_initialized)
        return;
    // m_initialized is kept per widget, so each of the three gets here once; startUnitOnce() is
    // what keeps the unit from being built three times.
    startUnitOnce();
    m_initialized = true;
}

QString ComboBoxNewWidget::domXml() const
{
    // Both places are filled in one arg() call, so a percent sign in the class name would not be
    // taken for a placeholder.
    return QStringLiteral("<ui language=\"c++\"><widget class=\"%1\" name=\"%2\"/></ui>")
        .arg(m_className, m_objectName);
}

ComboBoxNewWidgets::ComboBoxNewWidgets(QObject *parent) : QObject(parent)
{
    using namespace ComboBoxNew;
    // Each entry has this collection as its QObject parent and is deleted with it. TCheckListBox
    // names the header of TListBox because both are declared there.
    m_widgets = {
        new ComboBoxNewWidget(
            QStringLiteral("ComboBoxNew::TComboBoxNew"), QStringLiteral("ComboBoxNew/TComboBoxNew.h"),
            tr("A combo whose drop-down list narrows as you type"), QStringLiteral("comboBoxNew"),
            [](QWidget *parent) { return new TComboBoxNew(parent); }, this),
        new ComboBoxNewWidget(
            QStringLiteral("ComboBoxNew::TListBox"), QStringLiteral("ComboBoxNew/TListBox.h"),
            tr("A list box for long lists"), QStringLiteral("listBox"),
            [](QWidget *parent) { return new TListBox(parent); }, this),
        new ComboBoxNewWidget(
            QStringLiteral("ComboBoxNew::TCheckListBox"), QStringLiteral("ComboBoxNew/TListBox.h"),
            tr("A list box whose items can be checked"), QStringLiteral("checkListBox"),
            [](QWidget *parent) { return new TCheckListBox(parent); }, this),
    };
}
