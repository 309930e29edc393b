/*
 * Maps the spelling of an RTF control word to an RtfKeyword through one hash map, built on first
 * use and shared afterwards. The map is filled from two lists. kEntries holds each keyword under
 * its own spelling, plus aliases that fold the underline variants into ul and \strikedl into
 * striked. kSkipped holds destinations whose content is not shown, and all of them map to
 * SkipDestination. Lookup is exact and case-sensitive, and any spelling in neither list gives
 * Unknown.
 */
#include "RtfKeywords.h"

#include "RtfImageFormat.h"

#include <string_view>
#include <unordered_map>

namespace {

using K = RtfKeyword;

// One spelling and the keyword it reads as. The views point at string literals or at constant
// arrays, which last for the whole program.
struct Entry
{
    std::string_view word;
    RtfKeyword keyword;
};

// clang-format off
#define KW(name) {#name, K::name}

// KW stringizes its argument, so the spelling always equals the enumerator name. The three private
// destinations take their spelling from the RtfImageFormat constants, so the reader and the writer
// use the same words.
const Entry kEntries[] = {
    KW(rtf), KW(ansi), KW(mac), KW(pc), KW(pca), KW(ansicpg), KW(deff), KW(uc), KW(u), KW(upr), KW(ud),
    KW(fonttbl), KW(f), KW(fcharset), KW(cpg), KW(colortbl), KW(red), KW(green), KW(blue),
    KW(plain), KW(fs), KW(b), KW(i), KW(ul), KW(ulnone), KW(strike), KW(striked), KW(cf), KW(cb),
    KW(highlight), KW(chcbpat), KW(super), KW(sub), KW(nosupersub), KW(up), KW(dn), KW(v),
    KW(pard), KW(ql), KW(qr), KW(qc), KW(qj), KW(qd), KW(li), KW(ri), KW(fi), KW(lin), KW(rin),
    KW(sb), KW(sa), KW(sl), KW(slmult), KW(intbl), KW(itap), KW(ls), KW(ilvl),
    KW(pnlvlblt), KW(pnlvlbody), KW(pnlvlcont), KW(pndec), KW(pnlcltr), KW(pnucltr), KW(pnlcrm), KW(pnucrm),
    KW(par), KW(sect), KW(page), KW(line), KW(tab), KW(cell), KW(row), KW(nestcell), KW(nestrow),
    KW(trowd), KW(cellx),
    KW(emdash), KW(endash), KW(emspace), KW(enspace), KW(qmspace), KW(bullet), KW(lquote), KW(rquote),
    KW(ldblquote), KW(rdblquote), KW(zwj), KW(zwnj), KW(ltrmark), KW(rtlmark),
    KW(pict), KW(shppict), KW(nonshppict), KW(object), KW(objclass), KW(objname), KW(objdata), KW(result), KW(field), KW(fldinst), KW(fldrslt),
    KW(pntext), KW(listtext), KW(pn), KW(shp), KW(shpinst), KW(shptxt), KW(shprslt),
    KW(nesttableprops), KW(nonesttables),
    KW(pngblip), KW(jpegblip), KW(emfblip), KW(wmetafile), KW(dibitmap), KW(wbitmap), KW(macpict),
    KW(pmmetafile), KW(picw), KW(pich), KW(picwgoal), KW(pichgoal), KW(picscalex), KW(picscaley),
    KW(wbmbitspixel), KW(wbmplanes), KW(wbmwidthbytes),
    {RtfImageFormat::AnimationDestination, K::qvgif},
    {RtfImageFormat::FileDestination, K::qvfile},
    {RtfImageFormat::FileNameDestination, K::qvfilename},
    // Underline variants all read as a plain underline.
    {"uld", K::ul}, {"uldb", K::ul}, {"uldash", K::ul}, {"uldashd", K::ul}, {"uldashdd", K::ul},
    {"ulw", K::ul}, {"ulwave", K::ul}, {"ulth", K::ul}, {"ulhwave", K::ul}, {"ululdbwave", K::ul},
    {"ulthd", K::ul}, {"ulthdash", K::ul}, {"ulldash", K::ul}, {"ulthldash", K::ul},
    {"ulthdashd", K::ul}, {"ulthdashdd", K::ul},
    {"strikedl", K::striked},
};

#undef KW

// Destinations that hold nothing a reader of the document sees.
const std::string_view kSkipped[] = {
    "stylesheet", "info", "header", "headerl", "headerr", "headerf", "footer", "footerl", "footerr",
    "footerf", "footnote", "annotation", "xe", "tc", "txe", "rxe", "listtable", "listoverridetable",
    "revtbl", "rsidtbl", "generator", "filetbl", "pgdsctbl", "themedata", "colorschememapping",
    "latentstyles", "datastore", "xmlnstbl", "mmathPr", "background",
    "template", "userprops", "docvar", "ftnsep", "ftnsepc", "ftncn", "aftnsep", "aftnsepc", "aftncn",
    "bkmkstart", "bkmkend", "atnid", "atnauthor", "atndate", "atnref", "atrfstart", "atrfend",
    "pnseclvl", "do", "fchars", "lchars", "comment", "author", "title", "subject", "keywords",
    "operator", "doccomm", "company", "manager", "category", "hlinkbase", "blipuid", "picprop",
    "fontemb", "fontfile", "falt", "panose", "htmltag", "mhtmltag", "wgrffmtfilter", "listpicture",
    "private", "protusertbl", "pxe", "ffdeftext", "datafield", "sp", "sn", "sv", "macpicture",
    "oleclsid", "password", "pgdsc", "defchp", "defpap", "passwordhash",
    "ftnalt", "aftnalt", "objalias", "objsect", "objtime",
};
// clang-format on

const std::unordered_map<std::string_view, RtfKeyword>& table()
{
    // The function-local static is built once; C++ makes that first initialisation thread-safe.
    // emplace keeps the first entry for a duplicate key, so if a word appeared in both lists, its
    // kEntries meaning would win.
    static const auto map = [] {
        std::unordered_map<std::string_view, RtfKeyword> m;
        // Reserving room for both lists avoids rehashing while the map is filled.
        m.reserve(std::size(kEntries) + std::size(kSkipped));
        for (const Entry& e : kEntries)
            m.emplace(e.word, e.keyword);
        for (std::string_view w : kSkipped)
            m.emplace(w, K::SkipDestination);
        return m;
    }();
    return map;
}

} // namespace

RtfKeyword lookupRtfKeyword(QByteArrayView word)
{
    const auto& map = table();
    // The view is built from the pointer and the size, so the word does not need a terminating
    // null.
    const auto it = map.find(std::string_view(word.data(), static_cast<size_t>(word.size())));
    return it == map.end() ? K::Unknown : it->second;
}
