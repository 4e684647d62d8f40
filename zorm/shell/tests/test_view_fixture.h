// A small form standing for a view in the tests of the child windows: its class name, kind and
// changes are the test's to set, and it counts the questions about its changes.
#pragma once

#include "zorm/shell/child_view.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <string>

class TestView : public QWidget, public ChildView {
public:
    // `title` is the window's title; empty, the class name.
    explicit TestView(std::string className, bool generic = true, const QString& title = {})
        : m_className(std::move(className)), m_generic(generic)
    {
        auto* layout = new QFormLayout(this);
        layout->addRow(new QLabel(QStringLiteral("Channel name:")), new QLineEdit(QStringLiteral("Dispatch 1")));
        layout->addRow(new QLabel(QStringLiteral("Frequency:")), new QLineEdit(QStringLiteral("155.340")));
        setWindowTitle(title.isEmpty() ? QString::fromStdString(m_className) : title);
    }

    QWidget* Widget() override { return this; }
    std::string ClassName() const override { return m_className; }
    bool IsGeneric() const override { return m_generic; }
    bool IsModified() const override { return modified; }
    bool IsEditable() const override { return true; }
    bool QueryModified() override
    {
        ++queries;
        return queryAnswer;
    }

    bool modified = false;
    bool queryAnswer = false;
    int queries = 0;

private:
    std::string m_className;
    bool m_generic;
};
