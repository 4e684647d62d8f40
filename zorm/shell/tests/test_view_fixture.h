// A small form standing for a view in the tests of the child windows: its class name, kind and
// changes are the test's to set, and it counts the questions about its changes.
#pragma once

#include "zorm/shell/child_view.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <string>
#include <vector>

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
    bool IsEditable() const override { return editable; }
    bool QueryModified() override
    {
        ++queries;
        return queryAnswer;
    }
    int Commit() override
    {
        ++commits;
        return commitAnswer;
    }
    bool Post(std::uint32_t message, std::uintptr_t wparam, std::intptr_t lparam) override
    {
        posted.push_back({message, wparam, lparam});
        return true;
    }

    struct Message {
        std::uint32_t id;
        std::uintptr_t wparam;
        std::intptr_t lparam;
        bool operator==(const Message&) const = default;
    };
    bool modified = false;
    bool editable = true;
    bool queryAnswer = false;
    int queries = 0;
    int commitAnswer = 1;
    int commits = 0;
    std::vector<Message> posted;

private:
    std::string m_className;
    bool m_generic;
};
