#pragma once

#include <QByteArrayView>

// The control words the reader acts on. Destinations whose content is never
// shown share one value (SkipDestination); every other word is Unknown.
// clang-format off
enum class RtfKeyword : unsigned char {
    Unknown,
    SkipDestination,
    // document
    rtf, ansi, mac, pc, pca, ansicpg, deff, uc, u, upr, ud,
    // tables of the header
    fonttbl, f, fcharset, cpg, colortbl, red, green, blue,
    // character formatting
    plain, fs, b, i, ul, ulnone, strike, striked, cf, cb, highlight, chcbpat,
    super, sub, nosupersub, up, dn, v,
    // paragraph formatting
    pard, ql, qr, qc, qj, qd, li, ri, fi, lin, rin, sb, sa, sl, slmult,
    intbl, itap, ls, ilvl,
    pnlvlblt, pnlvlbody, pnlvlcont, pndec, pnlcltr, pnucltr, pnlcrm, pnucrm,
    // breaks and special characters
    par, sect, page, line, tab, cell, row, nestcell, nestrow, trowd, cellx,
    emdash, endash, emspace, enspace, qmspace, bullet, lquote, rquote, ldblquote, rdblquote,
    zwj, zwnj, ltrmark, rtlmark,
    // destinations the reader looks into
    pict, shppict, nonshppict, object, objclass, objname, objdata, result, field, fldinst, fldrslt,
    pntext, listtext, pn, shp, shpinst, shptxt, shprslt, nesttableprops, nonesttables,
    // pictures
    pngblip, jpegblip, emfblip, wmetafile, dibitmap, wbitmap, macpict, pmmetafile,
    qvgif, qvfile, qvfilename, picw, pich, picwgoal, pichgoal, picscalex, picscaley, wbmbitspixel, wbmplanes, wbmwidthbytes,
};
// clang-format on

RtfKeyword lookupRtfKeyword(QByteArrayView word);
