/*
 * Turns the numbers of drawing shape types and drawing properties into readable text. Shape types
 * are dense, so their number indexes a flat array directly; property numbers have wide gaps, so
 * they are stored as runs that are searched in turn. Both lookups are pure functions over constant
 * tables, and both answer an unknown number with a text that contains the number instead of
 * failing, so a dump can show values the tables do not cover. The tables hold bare words, and the
 * lookups put the prefix or group word in front.
 */
#include "PPT.Records.Names.h"

#include <array>

#include "KV_SysUtils.h"

namespace vl::ppt {

namespace {

// The position in the array is the shape type itself, from 0 (NotPrimitive) to 202 (TextBox), so
// an entry inserted or removed in the middle renames every type after it. The size is spelled out:
// too many names fail to compile, but too few leave null pointers at the end, which ShapeTypeToStr
// would then use as text. Change the 203 together with the list.
constexpr std::array<const char16_t*, 203> kShapeTypeNames = {
    u"NotPrimitive", u"Rectangle", u"RoundRectangle", u"Ellipse", u"Diamond", u"IsocelesTriangle",
    u"RightTriangle", u"Parallelogram", u"Trapezoid", u"Hexagon", u"Octagon", u"Plus", u"Star", u"Arrow",
    u"ThickArrow", u"HomePlate", u"Cube", u"Balloon", u"Seal", u"Arc", u"Line", u"Plaque", u"Can", u"Donut",
    u"TextSimple", u"TextOctagon", u"TextHexagon", u"TextCurve", u"TextWave", u"TextRing", u"TextOnCurve",
    u"TextOnRing", u"StraightConnector1", u"BentConnector2", u"BentConnector3", u"BentConnector4",
    u"BentConnector5", u"CurvedConnector2", u"CurvedConnector3", u"CurvedConnector4", u"CurvedConnector5",
    u"Callout1", u"Callout2", u"Callout3", u"AccentCallout1", u"AccentCallout2", u"AccentCallout3",
    u"BorderCallout1", u"BorderCallout2", u"BorderCallout3", u"AccentBorderCallout1", u"AccentBorderCallout2",
    u"AccentBorderCallout3", u"Ribbon", u"Ribbon2", u"Chevron", u"Pentagon", u"NoSmoking", u"Seal8",
    u"Seal16", u"Seal32", u"WedgeRectCallout", u"WedgeRRectCallout", u"WedgeEllipseCallout", u"Wave",
    u"FoldedCorner", u"LeftArrow", u"DownArrow", u"UpArrow", u"LeftRightArrow", u"UpDownArrow",
    u"IrregularSeal1", u"IrregularSeal2", u"LightningBolt", u"Heart", u"PictureFrame", u"QuadArrow",
    u"LeftArrowCallout", u"RightArrowCallout", u"UpArrowCallout", u"DownArrowCallout",
    u"LeftRightArrowCallout", u"UpDownArrowCallout", u"QuadArrowCallout", u"Bevel", u"LeftBracket",
    u"RightBracket", u"LeftBrace", u"RightBrace", u"LeftUpArrow", u"BentUpArrow", u"BentArrow", u"Seal24",
    u"StripedRightArrow", u"NotchedRightArrow", u"BlockArc", u"SmileyFace", u"VerticalScroll",
    u"HorizontalScroll", u"CircularArrow", u"NotchedCircularArrow", u"UturnArrow", u"CurvedRightArrow",
    u"CurvedLeftArrow", u"CurvedUpArrow", u"CurvedDownArrow", u"CloudCallout", u"EllipseRibbon",
    u"EllipseRibbon2", u"FlowChartProcess", u"FlowChartDecision", u"FlowChartInputOutput",
    u"FlowChartPredefinedProcess", u"FlowChartInternalStorage", u"FlowChartDocument",
    u"FlowChartMultidocument", u"FlowChartTerminator", u"FlowChartPreparation", u"FlowChartManualInput",
    u"FlowChartManualOperation", u"FlowChartConnector", u"FlowChartPunchedCard", u"FlowChartPunchedTape",
    u"FlowChartSummingJunction", u"FlowChartOr", u"FlowChartCollate", u"FlowChartSort", u"FlowChartExtract",
    u"FlowChartMerge", u"FlowChartOfflineStorage", u"FlowChartOnlineStorage", u"FlowChartMagneticTape",
    u"FlowChartMagneticDisk", u"FlowChartMagneticDrum", u"FlowChartDisplay", u"FlowChartDelay",
    u"TextPlainText", u"TextStop", u"TextTriangle", u"TextTriangleInverted", u"TextChevron",
    u"TextChevronInverted", u"TextRingInside", u"TextRingOutside", u"TextArchUpCurve", u"TextArchDownCurve",
    u"TextCircleCurve", u"TextButtonCurve", u"TextArchUpPour", u"TextArchDownPour", u"TextCirclePour",
    u"TextButtonPour", u"TextCurveUp", u"TextCurveDown", u"TextCascadeUp", u"TextCascadeDown", u"TextWave1",
    u"TextWave2", u"TextWave3", u"TextWave4", u"TextInflate", u"TextDeflate", u"TextInflateBottom",
    u"TextDeflateBottom", u"TextInflateTop", u"TextDeflateTop", u"TextDeflateInflate",
    u"TextDeflateInflateDeflate", u"TextFadeRight", u"TextFadeLeft", u"TextFadeUp", u"TextFadeDown",
    u"TextSlantUp", u"TextSlantDown", u"TextCanUp", u"TextCanDown", u"FlowChartAlternateProcess",
    u"FlowChartOffpageConnector", u"Callout90", u"AccentCallout90", u"BorderCallout90",
    u"AccentBorderCallout90", u"LeftRightUpArrow", u"Sun", u"Moon", u"BracketPair", u"BracePair", u"Seal4",
    u"DoubleWave", u"ActionButtonBlank", u"ActionButtonHome", u"ActionButtonHelp", u"ActionButtonInformation",
    u"ActionButtonForwardNext", u"ActionButtonBackPrevious", u"ActionButtonEnd", u"ActionButtonBeginning",
    u"ActionButtonReturn", u"ActionButtonDocument", u"ActionButtonSound", u"ActionButtonMovie",
    u"HostControl", u"TextBox",
};

// Runs of consecutive property numbers: the first number, the group word and the property words.
struct TPropertyRun {
  // The property number that belongs to the first word in Names; each further word belongs to the
  // next number.
  uint32_t First;
  // Put before the word without a separator, so it has to end with its own dot. Several runs may
  // share a group, as the two "fill." runs do.
  const char16_t* Group;
  // An initializer_list does not own its words; it refers to an array the compiler creates. Those
  // arrays live as long as the table because the braces initialise a static aggregate in place. A
  // run filled from a temporary list at run time would be left pointing at dead storage.
  std::initializer_list<const char16_t*> Names;
};

// The runs are sorted by first number and do not overlap. The search takes the first run that
// contains a number, so an overlap would hide the later run's names. A run ends where its words
// end: the "text." run from 128 has 12 words and covers 128 to 139, and 140 to 186 have no name.
// Some runs touch, such as 118 to 127 and 128 to 139, so a word added to the first would claim
// number 128. A word left out in the middle shifts the names after it; a gap needs a new run.
const TPropertyRun kPropertyRuns[] = {
    {4, u"transform.", {u"rotation"}},
    {118, u"protection.", {u"LockAgainstUngrouping", u"lockrotation", u"lockaspectratio", u"lockposition",
                u"lockagainstselect", u"lockcropping", u"lockvertices", u"locktext", u"lockadjusthandles",
                u"lockagainstgrouping"}},
    {128, u"text.", {u"textid", u"textleft", u"texttop", u"textright", u"textbottom", u"wraptext",
                u"scaletext", u"anchortext", u"textflow", u"fontrotation", u"idofnextshape", u"bidir"}},
    {187, u"text.", {u"singleclickselects", u"usehostmargins", u"rotatetextwithshape", u"sizeshapetofittext",
                u"sizetexttofitshape"}},
    {192, u"geotext.", {u"unicode", u"rtftext", u"alignmentoncurve", u"defaultpointsize", u"textspacing",
                u"fontfamilyname"}},
    {240, u"geotext.", {u"reverseroworder", u"hastexteffect", u"rotatecharacters", u"kerncharacters",
                u"tightortrack", u"stretchtofitshape", u"charboundingbox", u"scaletextonpath",
                u"stretchcharheight", u"nomeasurealongpath", u"boldfont", u"italicfont", u"underlinefont",
                u"shadowfont", u"smallcapsfont", u"strikethroughfont"}},
    {256, u"blip.", {u"cropfromtop", u"cropfrombottom", u"cropfromleft", u"cropfromright", u"bliptodisplay",
                u"blipfilename", u"blipflags", u"transparentcolor", u"contrastsetting", u"brightnesssetting",
                u"gamma", u"pictureid", u"doublemod", u"picturefillmod", u"pictureline", u"printblip",
                u"printblipfilename", u"printflags"}},
    {316, u"blip.", {u"nohittestpicture", u"picturegray", u"picturebilevel", u"pictureactive"}},
    {320, u"geometry.", {u"left", u"top", u"right", u"bottom", u"shapepath", u"vertices", u"segmentinfo",
                u"adjustvalue", u"adjust2value", u"adjust3value", u"adjust4value", u"adjust5value",
                u"adjust6value", u"adjust7value", u"adjust8value", u"adjust9value", u"adjust10value"}},
    {378, u"geometry.", {u"shadowOK", u"3dok", u"lineok", u"geotextok", u"fillshadeshapeok", u"fillok"}},
    {384, u"fill.", {u"filltype", u"fillcolor", u"fillopacity", u"fillbackcolor", u"backopacity", u"crmod",
                u"patterntexture", u"blipfilename", u"blipflags", u"width", u"height", u"angle", u"focus",
                u"toleft", u"totop", u"toright", u"tobottom", u"rectleft", u"recttop", u"rectright",
                u"rectbottom", u"dztype", u"shadepreset", u"shadecolors", u"originx", u"originy",
                u"shapeoriginx", u"shapeoriginy", u"shadetype"}},
    {443, u"fill.", {u"filled", u"hittestfill", u"shape", u"userect", u"nofillhittest"}},
    {448, u"linestyle.", {u"color", u"opacity", u"backcolor", u"crmod", u"linetype", u"fillblip",
                u"fillblipname", u"fillblipflags", u"fillwidth", u"fillheight", u"filldztype", u"linewidth",
                u"linemiterlimit", u"linestyle", u"linedashing", u"linedashstyle", u"linestartarrowhead",
                u"lineendarrowhead", u"linestartarrowwidth", u"lineestartarrowlength", u"lineendarrowwidth",
                u"lineendarrowlength", u"linejoinstyle", u"lineendcapstyle"}},
    {507, u"linestyle.", {u"arrowheadsok", u"anyline", u"hitlinetest", u"linefillshape", u"nolinedrawdash"}},
    {512, u"shadowstyle.", {u"type", u"color", u"highlight", u"crmod", u"opacity", u"offsetx", u"offsety",
                u"secondoffsetx", u"secondoffsety", u"scalextox", u"scaleytox", u"scalextoy", u"scaleytoy",
                u"perspectivex", u"perspectivey", u"weight", u"originx", u"originy"}},
    {574, u"shadowstyle.", {u"shadow", u"shadowobsured"}},
    {576, u"perspective.", {u"type", u"offsetx", u"offsety", u"scalextox", u"scaleytox", u"scalextoy",
                u"scaleytoy", u"perspectivex", u"perspectivey", u"weight", u"originx", u"originy"}},
    {639, u"perspective.", {u"perspectiveon"}},
    {640, u"3d.", {u"specularamount"}},
    {648, u"3d.", {u"crmod"}},
    {661, u"3d.", {u"diffuseamount", u"shininess", u"edgethickness", u"extrudeforward", u"extrudebackward",
                u"extrudeplane", u"extrusioncolor"}},
    {700, u"3d.", {u"3deffect", u"metallic", u"useextrusioncolor", u"lightface"}},
    {704, u"3dstyle.", {u"yrotationangle", u"xrotationangle", u"rotationaxisx", u"rotationaxisy",
                u"rotationaxisz", u"rotationangle", u"rotationcenterx", u"rotationcentery", u"rotationcenterz",
                u"rendermode", u"tolerance", u"xviewpoint", u"yviewpoint", u"zviewpoint", u"originx",
                u"originy", u"skewangle", u"skewamount", u"ambientintensity", u"keyx", u"keyy", u"keyz",
                u"keyintensity", u"fillx", u"filly", u"fillz", u"fillintensity"}},
    {763, u"3dstyle.", {u"constrainrotation", u"rotationcenterauto", u"parallel", u"keyharsh", u"fillharsh"}},
    {769, u"shape.", {u"master"}},
    {771, u"shape.", {u"connectorstyle", u"blackandwhitesettings", u"wmodepurebw", u"wmodebw"}},
    {826, u"shape.", {u"oleicon", u"preferrelativeresize", u"lockshapetype"}},
    {830, u"shape.", {u"deleteattachedobject", u"backgroundshape"}},
    {832, u"callout.", {u"callouttype", u"xycalloutgap", u"calloutangle", u"calloutdroptype",
                u"calloutdropspecified", u"calloutlengthspecified"}},
    {889, u"callout.", {u"iscallout", u"calloutaccentbar", u"callouttextborder", u"calloutminusx",
                u"calloutminusy", u"dropauto", u"lengthspecified"}},
    {896, u"groupshape.", {u"shapename", u"description", u"hyperlink", u"wrappolygonvertices", u"wrapdistleft",
                u"wrapdisttop", u"wrapdistright", u"wrapdistbottom", u"regroupid"}},
    {909, u"groupshape.", {u"tooltip"}},
    {953, u"groupshape.", {u"editedwrap", u"behinddocument", u"ondblclicknotify", u"isbutton", u"1dadjustment",
                u"hidden", u"print"}},
};

}  // namespace

// Tries the table, then the one special value above it, then falls back to the number, so each
// input gives a non-empty text.
UnicodeString ShapeTypeToStr(uint32_t AShapeType) {
  // The parameter is unsigned, so one comparison is enough to keep the index in range. Type 3
  // gives "msosptEllipse" and 202 gives "msosptTextBox". The prefix is made a UnicodeString first
  // because two character pointers cannot be added.
  if (AShapeType < kShapeTypeNames.size()) return UnicodeString(u"msospt") + kShapeTypeNames[AShapeType];
  // This value lies far outside the table and needs its own test; its neighbours, such as 4094,
  // get the unknown text.
  if (AShapeType == 4095) return u"msosptMax";
  return Format(u"Unknown shapetype: %d", {AShapeType});
}

// Expects the bare property number. The highest number in the table is 959, so a value with
// further bits set above the number, such as 0x4104, matches no run and comes back as "PropID:
// 16644".
UnicodeString EscherPropertyToStr(uint32_t APropID) {
  for (const TPropertyRun& run : kPropertyRuns) {
    // The lower bound is tested first, so the subtraction below cannot wrap, and the upper bound
    // is exclusive, which keeps the index inside Names. For 119 the run from 118 to 127 matches,
    // the index is 1, and the result is "protection.lockrotation". In the next run, 128 has index
    // 0 and gives "text.textid".
    if (APropID >= run.First && APropID < run.First + run.Names.size())
      return UnicodeString(run.Group) + run.Names.begin()[APropID - run.First];
  }
  // Reached for numbers in the gaps between runs, such as 768, which lies between the run ending
  // at 767 and the one at 769, and for numbers beyond the last run.
  return Format(u"PropID: %d", {APropID});
}

}  // namespace vl::ppt
