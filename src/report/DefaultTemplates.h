#pragma once

#include "ReportTemplate.h"

namespace Reports {
// The text of the built-in template a missing file is created from.
QString defaultTemplateText(DefaultTemplate kind);
} // namespace Reports
