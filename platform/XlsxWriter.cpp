// Writing a workbook through libxlsxwriter.
#include "Xlsx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <xlsxwriter.h>

namespace zelm::xlsx {

namespace {

// Deleter for the pointer type below. If a sheet fails or an exception passes before the close,
// the workbook's memory goes here and no file is assembled from it.
struct WorkbookFree {
    void operator()(lxw_workbook* book) const { lxw_workbook_free(book); }
};
using WorkbookPtr = std::unique_ptr<lxw_workbook, WorkbookFree>;

// Thrown from inside the writing code and caught in Workbook::save, which removes the scratch file
// and puts the path in front of this text. It therefore carries just the reason.
struct Failed {
    QString text;
};

// Turns the library's status codes into Failed, so a row of library calls can stop at the first
// error without a test after each.
void require(lxw_error error) {
    if (error != LXW_NO_ERROR)
        throw Failed{QString::fromUtf8(lxw_strerror(error))};
}

// Packs the colour as 0xRRGGBB: red 255, green 128, blue 0 gives 0xFF8000. Alpha is dropped. Pure
// black packs to 0 and is swapped for the library's nonzero black constant.
lxw_color_t colorOf(const QColor& color) {
    const lxw_color_t rgb =
        (lxw_color_t(color.red()) << 16) | (lxw_color_t(color.green()) << 8) | color.blue();
    // The library reads 0 as "no colour".
    return rgb == 0 ? lxw_color_t(LXW_COLOR_BLACK) : rgb;
}

uint8_t borderOf(Border border) {
    switch (border) {
    case Border::None:
        return LXW_BORDER_NONE;
    case Border::Thin:
        return LXW_BORDER_THIN;
    case Border::Medium:
        return LXW_BORDER_MEDIUM;
    case Border::Thick:
        return LXW_BORDER_THICK;
    }
    // Reached by a value outside the enumerators. The switch has no default, so a compiler can
    // warn when Border gains a value without a case.
    return LXW_BORDER_NONE;
}

// Tells which built-in date format a cell may need. It is part of the key of the format cache,
// because one style gives different formats for a number and a date.
enum class Kind { Plain, Date, DateTime };

Kind kindOf(const Value& value) {
    const auto* date = std::get_if<QDateTime>(&value);
    if (!date)
        return Kind::Plain;
    // Midnight exactly counts as a bare date: 5 March 00:00 shows without a time, 5 March 00:01
    // shows with one.
    return date->time() == QTime(0, 0) ? Kind::Date : Kind::DateTime;
}

} // namespace

// Turns the looks of one sheet into the library's formats, each made once.
class Writer {
public:
    Writer(lxw_workbook* book, const Sheet& sheet) : book_(book), sheet_(sheet) {}

    void write() {
        const QByteArray name = sheet_.name().toUtf8();
        lxw_worksheet* ws = workbook_add_worksheet(book_, name.constData());
        // The library answers null for a name it refuses, such as one over 31 characters, one with
        // forbidden characters or one already used in the workbook.
        if (!ws)
            throw Failed{QStringLiteral("лист \"%1\" не создан").arg(sheet_.name())};
        for (const auto& [column, width] : sheet_.widths_)
            require(worksheet_set_column(ws, lxw_col_t(column), lxw_col_t(column), width, nullptr));
        for (const auto& [row, height] : sheet_.heights_)
            require(worksheet_set_row(ws, lxw_row_t(row), height, nullptr));
        // The key holds the row in its upper 32 bits and the column in the lower 32: (2 << 32) | 5
        // is row 2, column 5.
        for (const auto& [key, cell] : sheet_.cells_)
            writeCell(ws, int(key >> 32), int(key & 0xffffffffu), cell);
        // The library writes a merged block's cells as blanks: the top-left value goes in again afterwards.
        for (const CellRange& m : sheet_.merges_) {
            // The block is merged with the plain look of its top-left cell. If that cell holds a
            // date, writeCell below sets the date format along with the value.
            const int top = sheet_.styleIndex(m.firstRow, m.firstColumn);
            require(worksheet_merge_range(ws, lxw_row_t(m.firstRow), lxw_col_t(m.firstColumn),
                                          lxw_row_t(m.lastRow), lxw_col_t(m.lastColumn), "",
                                          format(top, Kind::Plain)));
            const auto it = sheet_.cells_.find(Sheet::key(m.firstRow, m.firstColumn));
            if (it != sheet_.cells_.end())
                writeCell(ws, m.firstRow, m.firstColumn, it->second);
        }
    }

private:
    // Writes one cell by the type its value holds. A value of no listed type is an empty cell,
    // which matters to the file just when it has a look of its own.
    void writeCell(lxw_worksheet* ws, int r, int c, const Sheet::Cell& cell) {
        const auto row = lxw_row_t(r);
        const auto column = lxw_col_t(c);
        lxw_format* f = format(cell.style, kindOf(cell.value));
        if (const auto* text = std::get_if<QString>(&cell.value)) {
            const QByteArray utf8 = text->toUtf8();
            // An empty text goes out as a blank, which keeps its format. With a null format the
            // library skips a blank, so such a cell leaves nothing in the file.
            require(text->isEmpty() ? worksheet_write_blank(ws, row, column, f)
                                    : worksheet_write_string(ws, row, column, utf8.constData(), f));
        } else if (const auto* number = std::get_if<double>(&cell.value)) {
            require(worksheet_write_number(ws, row, column, *number, f));
        } else if (const auto* logical = std::get_if<bool>(&cell.value)) {
            require(worksheet_write_boolean(ws, row, column, *logical ? 1 : 0, f));
        } else if (const auto* moment = std::get_if<QDateTime>(&cell.value)) {
            const QDate d = moment->date();
            const QTime t = moment->time();
            // The seconds field is a double, so milliseconds survive: 12 s and 250 ms become
            // 12.25.
            lxw_datetime dt{d.year(), d.month(),  d.day(),
                            t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
            require(worksheet_write_datetime(ws, row, column, &dt, f));
        } else if (f) {
            require(worksheet_write_blank(ws, row, column, f));
        }
    }

    // Finds or makes the format for a style and kind. Null stands for the library's default look,
    // and the library calls accept it.
    lxw_format* format(int styleIndex, Kind kind) {
        const Style& s = sheet_.styles_[std::size_t(styleIndex)];
        // A number format set in the style wins over the built-in date formats. Folding the kind
        // to Plain here lets a date and a number of that style share one cached format.
        if (kind != Kind::Plain && !s.numberFormat.isEmpty())
            kind = Kind::Plain;
        if (styleIndex == 0 && kind == Kind::Plain)
            return nullptr;
        const auto key = std::make_pair(styleIndex, kind);
        if (const auto it = formats_.find(key); it != formats_.end())
            return it->second;
        // The workbook owns the format and frees it with itself, so the cached pointers must not
        // be used after the workbook is closed.
        lxw_format* f = workbook_add_format(book_);
        if (!f)
            throw Failed{QStringLiteral("нет памяти")};
        if (!s.fontName.isEmpty())
            format_set_font_name(f, s.fontName.toUtf8().constData());
        format_set_font_size(f, s.fontSize);
        if (s.bold)
            format_set_bold(f);
        if (s.italic)
            format_set_italic(f);
        if (s.fontColor.isValid())
            format_set_font_color(f, colorOf(s.fontColor));
        if (s.fill.isValid())
            format_set_bg_color(f, colorOf(s.fill));
        if (s.border != Border::None) {
            format_set_border(f, borderOf(s.border));
            if (s.borderColor.isValid())
                format_set_border_color(f, colorOf(s.borderColor));
        }
        switch (s.horizontal) {
        case HAlign::General:
            break;
        case HAlign::Left:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case HAlign::Center:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case HAlign::Right:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        }
        // Vertical and horizontal alignment go through the same call but are kept apart by the
        // library, so this does not undo the horizontal one. Bottom is the default and needs no
        // call.
        if (s.vertical == VAlign::Top)
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
        else if (s.vertical == VAlign::Center)
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
        if (s.wrap)
            format_set_text_wrap(f);
        if (!s.numberFormat.isEmpty())
            format_set_num_format(f, s.numberFormat.toUtf8().constData());
        // The built-in date formats show in the reader's own short date form.
        else if (kind == Kind::Date)
            format_set_num_format_index(f, 14);
        else if (kind == Kind::DateTime)
            format_set_num_format_index(f, 22);
        formats_.emplace(key, f);
        return f;
    }

    lxw_workbook* book_;
    const Sheet& sheet_;
    // Style numbers have meaning within one sheet, so the cache lives in the Writer of that sheet
    // and is not shared between sheets.
    std::map<std::pair<int, Kind>, lxw_format*> formats_;
};

bool Workbook::save(const QString& path) {
    errorText_.clear();
    // Builds the user's message and returns false, so that each failure can leave with a single
    // return.
    const auto fail = [&](const QString& why) {
        errorText_ =
            QStringLiteral("Не удалось записать файл %1: %2").arg(QDir::toNativeSeparators(path), why);
        return false;
    };
    const QFileInfo target(path);
    if (path.isEmpty() || target.isDir())
        return fail(QStringLiteral("это не имя файла"));

    // The library writes straight to its file: it writes a fresh name beside the target, which then
    // replaces the target in one step.
    QString scratch;
    {
        // Used to get an unused name. The probe's file is deleted when the block ends, before the
        // library creates its own under that name; the target's directory keeps the later rename
        // on one file system.
        QTemporaryFile probe(target.absolutePath() + QStringLiteral("/.xlsx-XXXXXX"));
        if (!probe.open())
            return fail(probe.errorString());
        scratch = probe.fileName();
    }
    const QByteArray scratchName = QFile::encodeName(scratch);
    try {
        lxw_workbook_options options{};
        WorkbookPtr book(workbook_new_opt(scratchName.constData(), &options));
        if (!book)
            return fail(QStringLiteral("нет памяти"));
        // A workbook needs at least one sheet; a null name lets the library choose its default
        // name.
        if (sheets_.empty())
            require(workbook_add_worksheet(book.get(), nullptr) ? LXW_NO_ERROR
                                                                : LXW_ERROR_MEMORY_MALLOC_FAILED);
        for (const auto& sheet : sheets_)
            Writer(book.get(), *sheet).write();
        // workbook_close frees the workbook whatever it answers.
        require(workbook_close(book.release()));
    } catch (const Failed& failed) {
        QFile::remove(scratch);
        return fail(failed.text);
    }
    if (std::rename(scratchName.constData(), QFile::encodeName(path).constData()) != 0) {
        // errno is read first, because removing the scratch file can overwrite it.
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(scratch);
        return fail(why);
    }
    return true;
}

} // namespace zelm::xlsx
