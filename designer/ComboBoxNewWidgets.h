/*
 * Describes widgets to Qt Designer as data, without a subclass for each widget. A
 * ComboBoxNewWidget answers Designer's questions from the strings given to it and makes the real
 * widget through its factory. ComboBoxNewWidgets is the object the plugin exports; Designer takes
 * the list of descriptions from it and then queries each one.
 */
#pragma once

#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QObject>

#include <functional>

// Qt Designer's view of the drop-down list support: the combo, the list box and the check list
// in one group of the widget box.
class ComboBoxNewWidget : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)
public:
    using Factory = std::function<QWidget *(QWidget *parent)>;

    ComboBoxNewWidget(const QString &className, const QString &header, const QString &toolTip,
                      const QString &objectName, Factory create, QObject *parent);

    QString name() const override { return m_className; }
    QString group() const override;
    QString toolTip() const override { return m_toolTip; }
    QString whatsThis() const override { return m_toolTip; }
    QString includeFile() const override { return m_header; }
    QIcon icon() const override;
    bool isContainer() const override { return false; }
    // The factory must hold a callable: calling an empty std::function throws
    // std::bad_function_call inside Designer.
    QWidget *createWidget(QWidget *parent) override { return m_create(parent); }
    bool isInitialized() const override { return m_initialized; }
    void initialize(QDesignerFormEditorInterface *core) override;
    QString domXml() const override;

private:
    QString m_className;
    QString m_header;
    QString m_toolTip;
    QString m_objectName;
    Factory m_create;
    bool m_initialized = false;
};

class ComboBoxNewWidgets : public QObject, public QDesignerCustomWidgetCollectionInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface")
    Q_INTERFACES(QDesignerCustomWidgetCollectionInterface)
public:
    explicit ComboBoxNewWidgets(QObject *parent = nullptr);
    // Copying the list copies only the pointers, so the descriptions must stay alive as long as
    // Designer may use them.
    QList<QDesignerCustomWidgetInterface *> customWidgets() const override { return m_widgets; }

private:
    QList<QDesignerCustomWidgetInterface *> m_widgets;
};
