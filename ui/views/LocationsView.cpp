/*
 * Builds the location configuration for the shared list-and-detail view and hands it to
 * ListDetailView, which does the work. The configuration sets the list's texts, the photo box, the
 * fields shown beside and below the name, and two callbacks: one writes each entry's second line
 * and one makes new records. locationSecondLine joins a location's type, name and time of day into
 * that second line.
 */
#include "ui/views/LocationsView.h"

#include "ui/project/ProjectRecord.h"

namespace rq::views {

namespace {

ListMember locationsMember()
{
    ListMember m;
    m.listKey = QStringLiteral("locations");
    m.heading = QStringLiteral("Locations");
    m.icon = QStringLiteral("map-pin");
    m.emptyText = QStringLiteral("No locations yet. Click + to add one.");
    m.prompt = QStringLiteral("Select a location or add a new one.");
    m.photoBoxSize = QSize(240, 160);
    m.photoCaption = QStringLiteral("Upload Location Photo");
    m.namePlaceholder = QStringLiteral("Location Name");
    m.leftField = {RecordField::Kind::Select, QStringLiteral("type"), QStringLiteral("INT / EXT"), {},
                   project::locationTypes(), 0};
    m.rightField = {RecordField::Kind::Text, QStringLiteral("timeOfDay"), QStringLiteral("TIME OF DAY"),
                    QStringLiteral("e.g. DAY, NIGHT"), {}, 0};
    m.largeFields = {
        {RecordField::Kind::Text, QStringLiteral("address"), QStringLiteral("Address / Real Location"),
         QStringLiteral("123 Main St..."), {}, 0},
        {RecordField::Kind::TextArea, QStringLiteral("description"), QStringLiteral("Visual Description"),
         QStringLiteral("Atmosphere, colors, lighting..."), {}, 120},
        {RecordField::Kind::TextArea, QStringLiteral("notes"), QStringLiteral("Shooting Notes"),
         QStringLiteral("Logistics, permits needed, sound issues..."), {}, 120},
    };
    m.deleteLabel = QStringLiteral(" Delete Location");
    m.deleteQuestion = QStringLiteral("Delete this location?");
    // locationSecondLine is defined below this function; the header declares it, so it can be
    // named here.
    m.secondLine = locationSecondLine;
    m.newRecord = project::newLocation;
    return m;
}

} // namespace

QString locationSecondLine(const core::Value &location)
{
    // Joins type, a space, name, " - " and time of day, so type EXT, name Kitchen and time NIGHT
    // give "EXT Kitchen - NIGHT".
    return location["type"].toQString() + QLatin1Char(' ') + location["name"].toQString() + QStringLiteral(" - ")
           + location["timeOfDay"].toQString();
}

LocationsView::LocationsView(store::AppStore &store, QWidget *parent)
    : ListDetailView(store, locationsMember(), parent)
{
    setObjectName(QStringLiteral("LocationsView"));
}

} // namespace rq::views
