/*
 * Defines the style sheets, start-up script and help banner as constant strings. The dark style
 * sheet is built in steps: the base template gains prompt colours, then fill puts real colours in
 * place of the placeholders. The steps run when the program loads, in the order they stand here,
 * so a constant must stay below those it uses, and a static initialiser in another source file
 * must not count on them.
 */
#include "widget/qtipython/consoletexts.h"

namespace orvane::console {

namespace {

// Takes the template by value, since replace changes the string in place, at every occurrence. A
// placeholder it does not know stays in the text.
QString fill(QString text, const QString &bg, const QString &fg, const QString &select)
{
    text.replace("%(bgcolor)s", bg);
    text.replace("%(fgcolor)s", fg);
    text.replace("%(select)s", select);
    return text;
}

} // namespace

const QString default_template =
    QStringLiteral("    QPlainTextEdit, QTextEdit {\n"
                   "        background-color: %(bgcolor)s;\n"
                   "        background-clip: padding;\n"
                   "        color: %(fgcolor)s;\n"
                   "        selection-background-color: %(select)s;\n"
                   "        font-size: 14px;\n"
                   "        font-family: 'Source Code Pro', monospace;\n"
                   "    }\n"
                   "    .inverted {\n"
                   "        background-color: %(fgcolor)s;\n"
                   "        color: %(bgcolor)s;\n"
                   "    }\n"
                   "    .error { color: red; }\n"
                   "    .in-prompt-number { font-weight: bold; }\n"
                   "    .out-prompt-number { font-weight: bold; }\n");

// The base rules give the prompt numbers only their weight, so an input number ends up bold from
// there and lime from here.
const QString default_dark_style_template =
    default_template + QStringLiteral("    .in-prompt,\n"
                                      "    .in-prompt-number { color: lime; }\n"
                                      "    .out-prompt,\n"
                                      "    .out-prompt-number { color: red; }\n");

// The background #2b2b2b also becomes the text colour of .inverted, where the template swaps the
// two placeholders.
const QString default_dark_style_sheet =
    fill(default_dark_style_template, "#2b2b2b", "#dfe1e5", "#555");

const QString default_dark_syntax_style = QStringLiteral("monokai");

// The back end is chosen before pyplot is imported, so pyplot starts with the inline one.
const QString command =
    QStringLiteral("\n"
                   "import sys\n"
                   "import os\n"
                   "import numpy as np\n"
                   "import pandas as pd\n"
                   "import matplotlib\n"
                   "matplotlib.use('module://matplotlib_inline.backend_inline')\n"
                   "import matplotlib.pyplot as plt\n");

// The hex escapes are UTF-8 bytes, three to a character, so the literal has to pass through
// fromUtf8.
const QString tips = QString::fromUtf8(
    "Help: \n"
    "For security\xef\xbc\x8c the ipython is isolated with main procedure.We create some build in "
    "method to make you exchange the data with the main procedure.\n"
    "\n"
    "build in method:\n"
    "    \"getrawdata\": self.signalmodel.readrawdata,\n"
    "    \"getfitdata\": self.signalmodel.readfitdata,\n"
    "    \"getsignal\":self.signalmodel.readsignal,\n"
    "    \"getsheet\":self.getresultsheet\n"
    "\n"
    "Pre-execution import\xef\xbc\x9a\n"
    "    import numpy as np\n"
    "    import pandas as pd\n"
    "    import matplotlib.pyplot as plt\n"
    "\n"
    "you could try use \"pip install **package\" to install other package. If using this, from "
    "Source installed Orvane is required. If you installed by .exe, you should have the write "
    "Permissions for the Orvane installing folder.\n"
    "\n");

} // namespace orvane::console
