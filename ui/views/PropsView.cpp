/*
 * Configures the generic list-and-detail view for props and costumes. propsMember fills a
 * ListMember with the list key, texts, photo box, fields, second-line builder and record factory,
 * and PropsView hands it to ListDetailView. propSecondLine builds each list row's second line from
 * the record's category and owner fields.
 */
#include "ui/views/PropsView.h"

#include "ui/project/ProjectRecord.h"

namespace rq::views {

namespace {

ListMember propsMember()
{
    ListMember m;
    m.listKey = QStringLiteral("props");
    m.heading = QStringLiteral("Props & Costumes");
    m.icon = QStringLiteral("package");
    m.emptyText = QStringLiteral("No items yet. Click + to add one.");
    m.prompt = QStringLiteral("Select an item or add a new one.");
    m.photoBoxSize = QSize(160, 160);
    m.photoCaption = QStringLiteral("Upload Photo");
    m.namePlaceholder = QStringLiteral("Item Name");
    // The category is a select whose choices come from project::propCategories.
    m.leftField = {RecordField::Kind::Select, QStringLiteral("category"), QStringLiteral("CATEGORY"), {},
                   project::propCategories(), 0};
    m.rightField = {RecordField::Kind::Text, QStringLiteral("owner"), QStringLiteral("OWNER / CHARACTER"),
                    QStringLiteral("e.g. John, Main Cast"), {}, 0};
    // Both long fields are text areas shown below the two short fields.
    m.largeFields = {
        {RecordField::Kind::TextArea, QStringLiteral("description"), QStringLiteral("Visual Description"),
         QStringLiteral("Appearance, condition, brand..."), {}, 120},
        {RecordField::Kind::TextArea, QStringLiteral("notes"), QStringLiteral("Procurement Notes"),
         QStringLiteral("Buy vs Rent, Cost, Source..."), {}, 120},
    };
    m.deleteLabel = QStringLiteral(" Delete Item");
    m.deleteQuestion = QStringLiteral("Delete this item?");
    // Both are plain functions: the list calls propSecondLine for each row, and newPropItem makes
    // the record that adding creates.
    m.secondLine = propSecondLine;
    m.newRecord = project::newPropItem;
    return m;
}

} // namespace

QString propSecondLine(const core::Value &prop)
{
    const QString owner = prop["owner"].toQString();
    // Category "Costume" with owner "Lead" gives "Costume (Lead)". With no owner the line is the
    // category followed by a space.
    QString line = prop["category"].toQString() + QLatin1Char(' ');
    if (!owner.isEmpty())
        line += QLatin1Char('(') + owner + QLatin1Char(')');
    return line;
}

PropsView::PropsView(store::AppStore &store, QWidget *parent)
    : ListDetailView(store, propsMember(), parent)
{
    setObjectName(QStringLiteral("PropsView"));
}

} // namespace rq::views
