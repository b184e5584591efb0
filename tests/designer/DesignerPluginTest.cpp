// The Designer plugin as Designer uses it (loaded by QPluginLoader, its widgets made through
// it, their properties set by name), and a form made with the combo as uic compiles it.
#include "ui_ComboForm.h"

#include <ComboBoxNew/TComboBoxNew.h>
#include <ComboBoxNew/TListBox.h>

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>

#include <QPluginLoader>
#include <QPointer>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <functional>

using namespace ComboBoxNew;

namespace {

// Loads the plugin through the caller's loader, so the caller can still read errorString()
// afterwards. A failed load and a root object that is no widget collection both give an empty
// list; callers notice it by the size or by a null from widgetNamed().
QList<QDesignerCustomWidgetInterface *> pluginWidgets(QPluginLoader &loader)
{
    if (!loader.load())
        return {};
    auto *collection = qobject_cast<QDesignerCustomWidgetCollectionInterface *>(loader.instance());
    return collection ? collection->customWidgets() : QList<QDesignerCustomWidgetInterface *>{};
}

// Exact, case-sensitive search by the full class name, namespace included. An empty list gives
// null too, so a plugin that failed to load shows up at the caller's ASSERT_NE.
QDesignerCustomWidgetInterface *widgetNamed(const QList<QDesignerCustomWidgetInterface *> &widgets,
                                            const QString &name)
{
    for (QDesignerCustomWidgetInterface *w : widgets) {
        if (w->name() == name)
            return w;
    }
    return nullptr;
}

} // namespace

TEST(DesignerPlugin, OffersTheComboAndTheListsInOneGroupAndMakesThem)
{
    QPluginLoader loader(QStringLiteral(FIXUP_DESIGNER_PLUGIN));
    const QList<QDesignerCustomWidgetInterface *> widgets = pluginWidgets(loader);
    // The count is exact and each of the three rows below is looked up by name, so a widget added
    // to the plugin fails here until it gets a row.
    ASSERT_EQ(widgets.size(), 3) << qPrintable(loader.errorString());

    const struct {
        QString name;
        QString header;
    } expected[] = {
        {QStringLiteral("ComboBoxNew::TComboBoxNew"), QStringLiteral("ComboBoxNew/TComboBoxNew.h")},
        {QStringLiteral("ComboBoxNew::TListBox"), QStringLiteral("ComboBoxNew/TListBox.h")},
        {QStringLiteral("ComboBoxNew::TCheckListBox"), QStringLiteral("ComboBoxNew/TListBox.h")},
    };
    for (const auto &row : expected) {
        SCOPED_TRACE(qPrintable(row.name));
        QDesignerCustomWidgetInterface *w = widgetNamed(widgets, row.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->group(), QStringLiteral("ComboBoxNew"));
        EXPECT_EQ(w->includeFile(), row.header);
        EXPECT_FALSE(w->isContainer());
        // The XML must name the class with its namespace, for example
        // class="ComboBoxNew::TListBox".
        EXPECT_TRUE(w->domXml().contains(QStringLiteral("class=\"%1\"").arg(row.name)));

        QWidget parent;
        // The widget is a child of parent and is destroyed with it at the end of each round.
        QPointer<QWidget> made = w->createWidget(&parent);
        ASSERT_NE(made, nullptr);
        // Designer writes the class name the meta-object reports into the form.
        EXPECT_EQ(QString::fromLatin1(made->metaObject()->className()), row.name);
        EXPECT_EQ(made->parentWidget(), &parent);
    }
}

TEST(DesignerPlugin, StartsTheUnitSoThatAComboInThePreviewDropsDown)
{
    QPluginLoader loader(QStringLiteral(FIXUP_DESIGNER_PLUGIN));
    // The list is a temporary, but it holds plain pointers, so w stays usable after the list is
    // gone.
    QDesignerCustomWidgetInterface *w =
        widgetNamed(pluginWidgets(loader), QStringLiteral("ComboBoxNew::TComboBoxNew"));
    ASSERT_NE(w, nullptr);
    QWidget form;
    auto *combo = qobject_cast<TComboBoxNew *>(w->createWidget(&form));
    ASSERT_NE(combo, nullptr);
    // With two items in the combo, the refusal to drop down below cannot come from an empty list.
    combo->Items() << QStringLiteral("a") << QStringLiteral("b");
    form.show();

    // Given no initialize() yet, the unit's shared lists do not exist and nothing drops down.
    combo->DropDown();
    EXPECT_FALSE(combo->DroppedDown());

    // The same combo, made before this call, must now drop down. This is the only initialize() in
    // these tests, which the check above it relies on.
    w->initialize(nullptr);
    EXPECT_TRUE(w->isInitialized());
    combo->DropDown();
    EXPECT_TRUE(combo->DroppedDown());
    // Closes the list before form goes out of scope and takes the combo with it.
    combo->CloseUp(false);
}

// Each property Designer's property editor offers, set by name as a form sets it, and read back
// through the class's own accessor.
TEST(DesignerPlugin, ThePropertiesAFormSetsReachTheWidgets)
{
    QPluginLoader loader(QStringLiteral(FIXUP_DESIGNER_PLUGIN));
    const QList<QDesignerCustomWidgetInterface *> widgets = pluginWidgets(loader);
    // Б comes before В in the alphabet, so the pair is out of order. The TListBox row expects
    // Варна at index 0, which also shows that a list whose sorted property was not set keeps the
    // order given.
    const QStringList items{QStringLiteral("Варна"), QStringLiteral("Бургас")};
    const struct {
        const char *widget;
        const char *property;
        QVariant value;
        // Reads the value back through the typed accessor, so a property that merely stored the
        // variant without reaching the widget would fail.
        std::function<bool(QWidget *)> holds;
    } rows[] = {
        {"ComboBoxNew::TComboBoxNew", "filterMode", QVariant::fromValue(TFilterModeProperty::Contains),
         [](QWidget *w) { return qobject_cast<TComboBoxNew *>(w)->FilterMode() == TFilterMode::Contains; }},
        {"ComboBoxNew::TComboBoxNew", "filterMode", QStringLiteral("None"),
         [](QWidget *w) { return qobject_cast<TComboBoxNew *>(w)->FilterMode() == TFilterMode::None; }},
        {"ComboBoxNew::TComboBoxNew", "dropDownCount", 5,
         [](QWidget *w) { return qobject_cast<TComboBoxNew *>(w)->DropDownCount() == 5; }},
        {"ComboBoxNew::TComboBoxNew", "multiChoice", true,
         [](QWidget *w) { return qobject_cast<TComboBoxNew *>(w)->MultiChoice(); }},
        {"ComboBoxNew::TComboBoxNew", "freeText", true,
         [](QWidget *w) { return qobject_cast<TComboBoxNew *>(w)->FreeText(); }},
        {"ComboBoxNew::TComboBoxNew", "readOnly", true,
         [](QWidget *w) { return qobject_cast<TComboBoxNew *>(w)->isReadOnly(); }},
        {"ComboBoxNew::TComboBoxNew", "items", items,
         [items](QWidget *w) { return qobject_cast<TComboBoxNew *>(w)->Items() == items; }},
        {"ComboBoxNew::TListBox", "sorted", true,
         [](QWidget *w) { return qobject_cast<TListBox *>(w)->Sorted(); }},
        {"ComboBoxNew::TListBox", "items", items,
         [](QWidget *w) {
             // Objects(1) == 1 expects the number attached to the second item to be that item's
             // index in the list that was set.
             const TListBoxItems &i = qobject_cast<TListBox *>(w)->Items();
             return i.Count() == 2 && i.Strings(0) == QStringLiteral("Варна") && i.Objects(1) == 1;
         }},
        {"ComboBoxNew::TCheckListBox", "items", items,
         [](QWidget *w) { return qobject_cast<TCheckListBox *>(w)->Items().Count() == 2; }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::string(row.widget) + " " + row.property);
        QDesignerCustomWidgetInterface *plugin = widgetNamed(widgets, QString::fromLatin1(row.widget));
        ASSERT_NE(plugin, nullptr);
        // A new widget for every row, so that no row sees a property set by an earlier one.
        QWidget parent;
        QWidget *w = plugin->createWidget(&parent);
        // QObject::setProperty() returns false for a name the class does not declare and stores it
        // as a dynamic property instead, so true proves that the property is a declared one.
        EXPECT_TRUE(w->setProperty(row.property, row.value));
        EXPECT_TRUE(row.holds(w));
        // What the property editor shows is what was set.
        if (row.value.metaType() != QMetaType::fromType<QString>()) {
            // The row that sets filterMode by the text "None" is left out: the property reads back
            // as the enumerator, not as the string it was given.
            EXPECT_EQ(w->property(row.property), row.value);
        }
    }
}

TEST(DesignerForm, AFormWithTheComboCompiledByUicShowsItWithItsProperties)
{
    QWidget form;
    Ui::ComboForm ui;
    ui.setupUi(&form);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    EXPECT_TRUE(ui.city->isVisible());
    EXPECT_EQ(ui.city->FilterMode(), TFilterMode::Contains);
    EXPECT_EQ(ui.city->DropDownCount(), 5);
    EXPECT_EQ(ui.city->Items(),
              (QStringList{QStringLiteral("Варна"), QStringLiteral("Бургас"), QStringLiteral("София")}));
    EXPECT_GT(ui.city->width(), 0);
    // The check list sorts the items the form gives it.
    EXPECT_TRUE(ui.days->isVisible());
    // ASSERT, because index 2 is read below and needs three items. Mon sorts before Wed
    // alphabetically, so they stand first and last.
    ASSERT_EQ(ui.days->Items().Count(), 3);
    EXPECT_EQ(ui.days->Items().Strings(0), QStringLiteral("Mon"));
    EXPECT_EQ(ui.days->Items().Strings(2), QStringLiteral("Wed"));
}
