// Reading templates: what is accepted, what is refused and with which message, and the way back to XML.
#include "platform/report/ReportEngine.h"

#include <gtest/gtest.h>

using namespace zelm::report;

TEST(TemplateRead, KeepsElementsAndAttributes) {
    // The line break in the script is written as character references because an XML parser turns
    // a literal line break inside an attribute into a space.
    const QByteArray xml = R"(<?xml version="1.0" encoding="utf-8"?>
<TfrxReport ScriptText.Text="begin&#13;&#10;end.">
  <TfrxReportPage Name="Page1" PaperWidth="210" PaperHeight="297">
    <TfrxReportTitle Name="ReportTitle1" Height="20" Top="0">
      <TfrxMemoView Name="Memo1" Left="0" Top="0" Width="100" Height="18" Text="Итого: [1 + 2]"/>
    </TfrxReportTitle>
  </TfrxReportPage>
</TfrxReport>)";
    QString error;
    auto t = Template::parse(xml, &error);
    ASSERT_TRUE(t) << error.toStdString();
    EXPECT_EQ(t->script(), QStringLiteral("begin\r\nend."));
    ASSERT_EQ(t->pages().size(), 1u);
    // The lookup ignores case: memo1 finds the element named Memo1.
    const Node* memo = t->root.find(QStringLiteral("memo1"));
    ASSERT_TRUE(memo);
    EXPECT_EQ(memo->attribute(QStringLiteral("Text")), QStringLiteral("Итого: [1 + 2]"));
    // The written XML is compared with a second writing, not with the source, whose spacing and
    // layout may differ.
    auto again = Template::parse(t->toXml(), &error);
    ASSERT_TRUE(again) << error.toStdString();
    EXPECT_EQ(again->toXml(), t->toXml());
    EXPECT_EQ(again->script(), t->script());
}
