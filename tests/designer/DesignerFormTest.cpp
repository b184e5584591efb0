// A form with the combo as Qt Designer itself writes and reads it (its form editor, the libraries
// the designer program is made of, with the plugin from this build), and as QUiLoader builds it
// at run time. ComboForm.ui, which uic compiles for DesignerPluginTests, is checked to carry
// Designer's own spelling.
#include <ComboBoxNew/TComboBoxNew.h>

#include <QtDesigner/QDesignerComponents>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerFormWindowCursorInterface>
#include <QtDesigner/QDesignerFormWindowInterface>
#include <QtDesigner/QDesignerFormWindowManagerInterface>
#include <QtDesigner/QDesignerIntegration>
#include <QtUiTools/QUiLoader>

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <memory>

using namespace ComboBoxNew;

namespace {

const QString pluginDir = QFileInfo(QStringLiteral(FIXUP_DESIGNER_PLUGIN)).absolutePath();

QString comboForm()
{
    QFile file(QStringLiteral(FIXUP_COMBO_FORM));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The text of the filterMode property's <enum> in a form; empty when the form sets none.
QString filterModeText(const QString &ui)
{
    const QLatin1String property("property");
    QXmlStreamReader xml(ui);
    bool inFilterMode = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == property)
            inFilterMode = xml.attributes().value(QLatin1String("name")) == QLatin1String("filterMode");
        else if (xml.isEndElement() && xml.name() == property)
            inFilterMode = false;
        else if (inFilterMode && xml.isStartElement() && xml.name() == QLatin1String("enum"))
            return xml.readElementText();
    }
    return {};
}

// The warnings Qt and Designer print while one is alive (Designer reports a value it cannot
// read this way, and goes on with another).
class WarningLog
{
public:
    WarningLog() : m_previous(qInstallMessageHandler(&WarningLog::record)) { s_current = this; }
    ~WarningLog()
    {
        qInstallMessageHandler(m_previous);
        s_current = nullptr;
    }
    const QStringList &messages() const { return m_messages; }

private:
    static void record(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg && s_current)
            s_current->m_messages << text;
    }
    static inline WarningLog *s_current = nullptr;
    QtMessageHandler m_previous;
    QStringList m_messages;
};

// Designer's form editor set up as the designer program sets it up, once: Designer keeps its
// plugins until the program ends.
QDesignerFormEditorInterface *formEditor()
{
    static QDesignerFormEditorInterface *const core = [] {
        // Designer looks for plugins in designer/ below each library path: the build's folder.
        QCoreApplication::addLibraryPath(QFileInfo(pluginDir).absolutePath());
        QDesignerComponents::initializeResources();
        QDesignerFormEditorInterface *core = QDesignerComponents::createFormEditor(nullptr);
        core->setWidgetBox(QDesignerComponents::createWidgetBox(core, nullptr));
        QDesignerComponents::initializePlugins(core);
        core->setPropertyEditor(QDesignerComponents::createPropertyEditor(core, nullptr));
        new QDesignerIntegration(core, core);
        return core;
    }();
    return core;
}

// A form opened in Designer, as File > Open does it.
struct OpenedForm {
    std::unique_ptr<QDesignerFormWindowInterface> window;
    TComboBoxNew *combo = nullptr;
    QStringList warnings;
};

OpenedForm openInDesigner(const QString &ui)
{
    QDesignerFormEditorInterface *core = formEditor();
    OpenedForm form;
    form.window.reset(core->formWindowManager()->createFormWindow(nullptr));
    {
        WarningLog log;
        form.window->setContents(ui);
        form.warnings = log.messages();
    }
    core->formWindowManager()->setActiveFormWindow(form.window.get());
    if (QWidget *main = form.window->mainContainer())
        form.combo = main->findChild<TComboBoxNew *>(QStringLiteral("city"));
    return form;
}

const QString newForm = QStringLiteral(
    "<ui version=\"4.0\"><class>Form</class>"
    "<widget class=\"QWidget\" name=\"Form\">"
    "<widget class=\"ComboBoxNew::TComboBoxNew\" name=\"city\"/>"
    "</widget></ui>");

// Each mode chosen in the property editor: the form Designer saves names it so that uic's code
// compiles (the enumerator qualified by its class), and Designer opens that form with the mode.
TEST(DesignerFormEditor, SavesEachModeAsItReadsItBack)
{
    const QMetaEnum modes = QMetaEnum::fromType<TFilterModeProperty::Value>();
    for (int i = 0; i < modes.keyCount(); ++i) {
        const QString key = QString::fromLatin1(modes.key(i));
        const auto mode = TFilterMode(modes.value(i));
        SCOPED_TRACE(qPrintable(key));

        // Given a new form whose combo is set to another mode first,
        OpenedForm made = openInDesigner(newForm);
        ASSERT_NE(made.combo, nullptr);
        EXPECT_EQ(made.warnings, QStringList());
        QDesignerFormWindowInterface *window = made.window.get();
        window->clearSelection(false);
        window->selectWidget(made.combo, true);
        const int other = modes.value((i + 1) % modes.keyCount());
        window->cursor()->setProperty(QStringLiteral("filterMode"), other);
        // when the mode is chosen as the property editor chooses it and the form is saved,
        window->cursor()->setProperty(QStringLiteral("filterMode"), modes.value(i));
        ASSERT_EQ(made.combo->FilterMode(), mode);
        const QString saved = window->contents();

        // then the form names the mode by the property's class,
        const QString text = filterModeText(saved);
        EXPECT_EQ(text, QStringLiteral("ComboBoxNew::TFilterModeProperty::") + key);

        // and Designer opens it with that mode, without a warning, and saves it the same way.
        OpenedForm opened = openInDesigner(saved);
        ASSERT_NE(opened.combo, nullptr);
        EXPECT_EQ(opened.warnings, QStringList());
        EXPECT_EQ(opened.combo->FilterMode(), mode);
        EXPECT_EQ(filterModeText(opened.window->contents()), text);
    }
}

// The form uic compiles in DesignerPluginTests carries what Designer writes, and Designer opens it
// as it was made.
TEST(DesignerFormEditor, OpensTheFormUicCompilesAsItWasMade)
{
    const QString ui = comboForm();
    ASSERT_FALSE(ui.isEmpty()) << FIXUP_COMBO_FORM;
    OpenedForm opened = openInDesigner(ui);
    ASSERT_NE(opened.combo, nullptr);
    EXPECT_EQ(opened.warnings, QStringList());
    EXPECT_EQ(opened.combo->FilterMode(), TFilterMode::Contains);
    EXPECT_EQ(opened.combo->DropDownCount(), 5);
    EXPECT_EQ(opened.combo->Items().size(), 3);

    const QString resaved = opened.window->contents();
    EXPECT_EQ(filterModeText(resaved), filterModeText(ui));
    EXPECT_EQ(filterModeText(ui), QStringLiteral("ComboBoxNew::TFilterModeProperty::Contains"));
}

// A program that loads the form at run time: QUiLoader makes the combo through the plugin and
// reads the mode by its key, whatever qualifies it, so forms saved by earlier versions load too.
TEST(FormLoader, LoadsTheFormWithItsMode)
{
    const QString ui = comboForm();
    ASSERT_FALSE(filterModeText(ui).isEmpty()) << FIXUP_COMBO_FORM;
    const struct {
        const char *name;
        const char *text;
        TFilterMode mode;
    } rows[] = {
        {"as Designer writes it", "ComboBoxNew::TFilterModeProperty::Contains", TFilterMode::Contains},
        {"another mode", "ComboBoxNew::TFilterModeProperty::None", TFilterMode::None},
        {"a key alone", "Prefix", TFilterMode::Prefix},
        {"as forms of the unscoped modes have it", "ComboBoxNew::Contains", TFilterMode::Contains},
        {"the scoped mode's own name", "ComboBoxNew::TFilterMode::None", TFilterMode::None},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        QByteArray form = ui.toUtf8();
        form.replace(filterModeText(ui).toUtf8(), row.text);
        QBuffer buffer(&form);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));

        QUiLoader loader;
        loader.clearPluginPaths();
        loader.addPluginPath(pluginDir);
        std::unique_ptr<QWidget> loaded(loader.load(&buffer));
        ASSERT_NE(loaded, nullptr) << qPrintable(loader.errorString());
        auto *city = loaded->findChild<TComboBoxNew *>(QStringLiteral("city"));
        ASSERT_NE(city, nullptr);
        EXPECT_EQ(city->FilterMode(), row.mode);
        EXPECT_EQ(city->DropDownCount(), 5);
    }
}

} // namespace
