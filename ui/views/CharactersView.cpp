/*
 * Sets up the shared list-and-detail page for characters by filling in a ListMember: the list key,
 * the texts, a round thumbnail and a photo box, two short text fields, two text areas, the delete
 * texts, and the functions that give a row's second line and build a new record.
 */
#include "ui/views/CharactersView.h"

#include "ui/project/ProjectRecord.h"

namespace rq::views {

namespace {

ListMember charactersMember()
{
    ListMember m;
    m.listKey = QStringLiteral("characters");
    m.heading = QStringLiteral("Characters");
    m.icon = QStringLiteral("user");
    m.circleThumbnail = true;
    m.emptyText = QStringLiteral("No characters yet. Click + to add one.");
    m.prompt = QStringLiteral("Select a character or add a new one.");
    m.photoBoxSize = QSize(160, 160);
    m.photoCaption = QStringLiteral("Upload Photo");
    m.placeholderGap = 8;
    m.namePlaceholder = QStringLiteral("Character Name");
    // Each field gives its kind, record key, label and placeholder; the last number is 0 for these
    // one-line fields and 120 or 200 for the text areas below.
    m.leftField = {RecordField::Kind::Text, QStringLiteral("role"), QStringLiteral("ROLE / ARCHETYPE"),
                   QStringLiteral("e.g. Protagonist, Mentor"), {}, 0};
    m.rightField = {RecordField::Kind::Text, QStringLiteral("age"), QStringLiteral("AGE / DEMOGRAPHIC"),
                    QStringLiteral("e.g. 30s, Early 20s"), {}, 0};
    m.largeFields = {
        {RecordField::Kind::TextArea, QStringLiteral("description"), QStringLiteral("Physical Description & Traits"),
         QStringLiteral("Describe appearance, personality, quirks..."), {}, 120},
        {RecordField::Kind::TextArea, QStringLiteral("notes"), QStringLiteral("Story Arc & Notes"),
         QStringLiteral("Background story, relationships, motivations, arcs..."), {}, 200},
    };
    m.deleteLabel = QStringLiteral(" Delete Character");
    m.deleteQuestion = QStringLiteral("Delete this character?");
    m.secondLine = characterSecondLine;
    m.newRecord = project::newCharacter;
    return m;
}

} // namespace

QString characterSecondLine(const core::Value &character)
{
    // An empty role shows the fallback text instead.
    const QString role = character["role"].toQString();
    return role.isEmpty() ? QStringLiteral("No role set") : role;
}

CharactersView::CharactersView(store::AppStore &store, QWidget *parent)
    : ListDetailView(store, charactersMember(), parent)
{
    setObjectName(QStringLiteral("CharactersView"));
}

} // namespace rq::views
