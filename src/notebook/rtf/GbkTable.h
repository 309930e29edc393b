#pragma once

#include <QtGlobal>

// GBK (code page 936) bytes of a UTF-16 code unit, for the fallback bytes the
// RTF writer puts after each \uN. Built once from the platform's GBK decoder.
namespace GbkTable {

// 0 when the character has no GBK form; a value below 0x100 is one byte,
// otherwise the lead byte is the high byte and the trail byte the low one.
quint16 encode(char16_t c);

} // namespace GbkTable
