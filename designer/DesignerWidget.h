// SPDX-FileCopyrightText: 2026 The KivDravoGui developers
//
// SPDX-License-Identifier: MIT

#pragma once

#include <QtUiPlugin/QDesignerCustomWidgetInterface>

#include <QIcon>
#include <QString>

#include <functional>

namespace KivDravoGui {

/// One of the library's widgets as Qt Designer offers it in its widget box:
/// the class name, header and icon, the form's default object, and how to
/// make one the way code generated from the form does, with only the parent.
class DesignerWidget : public QObject, public QDesignerCustomWidgetInterface
{
    Q_OBJECT
    Q_INTERFACES(QDesignerCustomWidgetInterface)

public:
    using Factory = std::function<QWidget*(QWidget* parent)>;

    /// \a className with its namespace, \a objectName for the first one in a
    /// form, \a iconPath a picture of the plugin's resources.
    DesignerWidget(const QString& className, const QString& objectName, const QString& iconPath,
                   const QString& toolTip, Factory factory, QObject* parent);

    QString name() const override;
    QString group() const override;
    QString toolTip() const override;
    QString whatsThis() const override;
    QString includeFile() const override;
    QIcon icon() const override;
    bool isContainer() const override;
    QWidget* createWidget(QWidget* parent) override;
    bool isInitialized() const override;
    void initialize(QDesignerFormEditorInterface* core) override;
    QString domXml() const override;
    /// The name the widget box shows.
    QString displayName() const;

private:
    QString className;
    QString objectName;
    QString tip;
    QIcon picture;
    Factory factory;
    bool initialized = false;
};

} // namespace KivDravoGui
