/*
 * Turns text into bar code symbols: an EAN-13 number becomes a string of '1' and '0' modules, any
 * other text a QR image with one pixel per module. The two functions share no state, and neither
 * adds a quiet zone or scales, so that is left to the caller. Unusable input gives a null optional
 * or a null image, not an exception.
 */
#include "Barcode.h"

#include <memory>
#include <qrencode.h>

namespace zelm::report {

std::optional<QString> ean13Modules(const QString& digits, QString* full) {
    const QString d = digits.trimmed();
    if ((d.size() != 12 && d.size() != 13) ||
        !std::all_of(d.begin(), d.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    int sum = 0;
    // Weights alternate 1 and 3 from the left: 123456789012 sums to 92, so the check digit is (10
    // - 2) % 10 = 8. The outer modulo turns 10 into 0.
    for (int i = 0; i < 12; ++i)
        sum += d[i].digitValue() * (i % 2 ? 3 : 1);
    const int check = (10 - sum % 10) % 10;
    if (d.size() == 13 && d[12].digitValue() != check)
        return std::nullopt;
    const QString code = d.left(12) + QString::number(check);
    if (full)
        *full = code;
    static const char* left[] = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                 "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const char* parity[] = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                   "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    auto right = [](int digit) {
        QString r = QLatin1String(left[digit]);
        for (QChar& c : r)
            c = c == u'0' ? u'1' : u'0';
        return r;
    };
    QString m = QStringLiteral("101");
    // The first digit has no bars of its own; it is carried by the mix of L and G codes in the
    // left half.
    const char* p = parity[code[0].digitValue()];
    for (int i = 1; i <= 6; ++i) {
        const int digit = code[i].digitValue();
        if (p[i - 1] == 'L') {
            m += QLatin1String(left[digit]);
        } else {
            // A G code is the mirrored R code: for 0, L is 0001101, R is 1110010 and G is 0100111.
            QString g = right(digit);
            std::reverse(g.begin(), g.end());
            m += g;
        }
    }
    m += QStringLiteral("01010");
    for (int i = 7; i <= 12; ++i)
        m += right(code[i].digitValue());
    m += QStringLiteral("101");
    return m;
}

QImage qrImage(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    struct Free {
        void operator()(QRcode* c) const { QRcode_free(c); }
    };
    std::unique_ptr<QRcode, Free> code(QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M));
    if (!code)
        return {};
    const int w = code->width;
    QImage image(w, w, QImage::Format_RGB32);
    for (int y = 0; y < w; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, (code->data[y * w + x] & 1) ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
    return image;
}

} // namespace zelm::report
