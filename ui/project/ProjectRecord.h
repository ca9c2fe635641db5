#pragma once

#include "ui/core/Value.h"
#include "ui/platform/FileFilter.h"

#include <QString>
#include <QStringList>

namespace rq::project {

// The store's initial project record: fifteen keys, metadata first, the four notes lists last.
core::Value defaultProjectData();
// The record New Project installs: the default record without the four notes lists.
core::Value blankProjectData();
core::Value defaultMetadata();

// New list records with exactly their fields in order. `id` is a record id text.
core::Value newCharacter(const QString &id);
core::Value newLocation(const QString &id);
core::Value newPropItem(const QString &id);
core::Value newMoodImage(const QString &id, const QString &dataUrl);
core::Value newChecklist(const QString &id);
core::Value newChecklistItem(const QString &id);
core::Value newExpense(const QString &id);
core::Value newTimelineEvent(const QString &id);
core::Value newProjectDocument(const QString &id, const QString &name, const QString &mimeType, double size,
                               const QString &dataUrl);

// Value sets of the list records' select fields; the first is a new record's value.
QStringList locationTypes();
QStringList propCategories();
QStringList expenseCategories();

// The program's dialog filters.
namespace Filters {
platform::FileFilter project();   // "ReelQuill Project": reelquill
platform::FileFilter images();    // "Images": png, jpeg, jpg, webp
platform::FileFilter documents(); // "Documents": pdf, txt, md, docx
platform::FileFilter textFile();  // "Text File": txt
platform::FileFilter pdfDocument(); // "PDF Document": pdf
} // namespace Filters

} // namespace rq::project
