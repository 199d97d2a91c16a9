#pragma once

// The rich-text editor embedded in a caller's window: it stores its text itself whenever the text
// loses the focus, when the window that holds it is hidden and before it is freed.

#include "mRtfEditor.h"

#include "runtime/TModuleForm.h"

namespace zelm::rtf {

class TForm_RTF : public TModuleForm {
    Q_OBJECT
public:
    TForm_RTF(const Variant& owner, const QString& field, QWidget* parent);

    bool prepare() override;
    // wParam 0: the caller's panel is now lParam pixels wide.
    qint64 onNotice(int wParam, qint64 lParam) override;
    TmRtfEditor* editor() const { return editor_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    Variant owner_;
    QString field_;
    TmRtfEditor* editor_ = nullptr;
};

} // namespace zelm::rtf
