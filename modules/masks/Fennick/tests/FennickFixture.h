/*
 * Opens the module's dialogs from a test and works them through a hook that receives each form. A
 * test obtains an export with fn, wraps its steps in closing, and inside them finds and ticks rows
 * of the widget named TreeList. The column helpers then read the tree back, parents and children
 * alike, in tree order.
 */
#pragma once

// Fennick loaded as its callers load it, its exports called with their arguments and the dialogs driven
// through the modal hook against the test database.

#include "platform/Modal.h"
#include "platform/ModuleLoader.h"
#include "platform/db/Dataset.h"
#include "runtime/ExportTypes.h"
#include "runtime/ZelmVar.h"
#include "runtime/tests/FDataSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

#include <QTest>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace zelm::test {

class FennickTest : public FDataSetTest {
protected:
    using Act = std::function<void(QWidget*)>;

    // A fatal failure here keeps the test body from running, so no test calls into a module that
    // did not load.
    void SetUp() override {
        FDataSetTest::SetUp();
        ASSERT_TRUE(module.isLoaded()) << module.errorText().toStdString();
    }
    // EXPECT is used because a function that returns a value cannot contain ASSERT; the caller
    // gets null after the failure is recorded.
    template <class Fn> Fn* fn(const char* name) {
        Fn* f = module.function<Fn>(name);
        EXPECT_TRUE(f) << name;
        return f;
    }
    // Closes the form unless act has already done so, which lets the modal call return. The hook
    // keeps its own copy of act, as it may outlive the reference.
    static ModalHook closing(const Act& act) {
        return [act](QWidget* form) {
            act(form);
            if (form->isVisible())
                form->close();
        };
    }
    // Searches at every depth and gives the first exact match, or null when there is none.
    static QTreeWidgetItem* row(QWidget* form, const QString& text, int column = 2) {
        const auto found = form->findChild<QTreeWidget*>("TreeList")
                               ->findItems(text, Qt::MatchExactly | Qt::MatchRecursive, column);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Clicks the row, then ticks or clears its box with the space key, as the user does.
    static void tick(QWidget* form, const QString& text, int column = 2) {
        QTreeWidgetItem* item = row(form, text, column);
        ASSERT_TRUE(item) << text.toStdString();
        QTreeWidget* tree = form->findChild<QTreeWidget*>("TreeList");
        tree->scrollToItem(item);
        tree->setCurrentItem(item, 1);
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(item).center());
        // Setting the state emits itemChanged, so the dialog's own handler runs as it does for a
        // user's tick.
        item->setCheckState(1, item->checkState(1) == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    static QStringList column(QWidget* form, int col) {
        QStringList out;
        QTreeWidget* tree = form->findChild<QTreeWidget*>("TreeList");
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            out.append((*it)->text(col));
        return out;
    }
    static QStringList ticked(QWidget* form, int col = 2) {
        QStringList out;
        QTreeWidget* tree = form->findChild<QTreeWidget*>("TreeList");
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->checkState(1) == Qt::Checked)
                out.append((*it)->text(col));
        return out;
    }

    // conn belongs to the base class and so exists before ds is built on it.
    Module module{QStringLiteral("Fennick.dll")};
    db::Dataset ds{&conn};
    VarSrm srm;
    ScriptedDialogs dialogs;
};

} // namespace zelm::test
