<?xml version="1.0" encoding="UTF-8"?>
<!--
  Moves a quillon document, of either vocabulary, from the unit types of the
  Modelica Standard Library 3 (Modelica.SIunits) to those of version 4
  (Modelica.Units.SI, Modelica.Units.NonSI, Modelica.Units.Conversions):

    xsltproc -nonet -novalid siunits-to-units.xsl model.mo.xml

  Printed with quillon's to-modelica option and the file as source, the result
  is the file with only those names changed.

  Changed are the names of classes: the types of components, extends clauses,
  short class definitions (type T = Modelica.SIunits.Time), constraining
  clauses and function arguments (function f(...)), imports (import SI =
  Modelica.SIunits; becomes import SI = Modelica.Units.SI;), and references
  to the conversions (Modelica.SIunits.Conversions.from_degC(20) becomes
  Modelica.Units.Conversions.from_degC(20)). A name is read as the library
  does:
  - written out from Modelica (or from the global scope, .Modelica.SIunits);
  - through an import of the file (SI.Time with import SI = Modelica.SIunits;
    Cv.from_degC with import Cv = Modelica.SIunits.Conversions;);
  - through an import that a package outside the file makes: the parameter
    "imports" lists them as NAME=CLASS, separated by blanks (the library's
    packages import "SI=Modelica.SIunits Cv=Modelica.SIunits.Conversions");
  - relative to an enclosing package in a file within Modelica (SIunits.Time,
    which becomes Units.SI.Time).
  A name through an import keeps its form while that form still reaches the
  new class: SI.Time stays, and SI.Conversions.from_degC, which the new SI no
  longer holds, is written out as Modelica.Units.Conversions.from_degC. An
  import of a single class whose name changes (import
  Modelica.SIunits.Wavelenght;) becomes an import under the old name
  (import Wavelenght = Modelica.Units.SI.Wavelength;), so that the file's
  uses of it still hold.

  Not changed: the single names that import A.B.* or import A.B.{c, d} bring
  in (the imports themselves are converted), names inside strings
  (documentation, modelica:// links) and a reference written with blanks
  before a dot (a .b), which the document keeps in parts.

  The table below is what version 4 renamed: the packages, the types
  whose names had typing errors, and the obsolete types, each to the class
  that replaces it. Every other class of Modelica.SIunits keeps its name in
  Modelica.Units.SI. A name takes the first entry that it starts with, part by
  part, so the longer names come first.

  The output names the DTD of the document's vocabulary, as rename.xsl does.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform"
                xmlns:units="urn:quillon:examples:siunits-to-units"
                exclude-result-prefixes="units">
  <xsl:param name="imports"/>
  <xsl:output method="xml" encoding="UTF-8"/>

  <units:table>
    <units:class old="Modelica.SIunits.Conversions.NonSIunits.FirstOrderTemperaturCoefficient"
                 new="Modelica.Units.SI.LinearTemperatureCoefficientResistance"/>
    <units:class old="Modelica.SIunits.Conversions.NonSIunits.SecondOrderTemperaturCoefficient"
                 new="Modelica.Units.SI.QuadraticTemperatureCoefficientResistance"/>
    <units:class old="Modelica.SIunits.Conversions.NonSIunits" new="Modelica.Units.NonSI"/>
    <units:class old="Modelica.SIunits.Conversions.ConversionIcon"
                 new="Modelica.Units.Icons.Conversion"/>
    <units:class old="Modelica.SIunits.Conversions" new="Modelica.Units.Conversions"/>
    <units:class old="Modelica.SIunits.Icons" new="Modelica.Units.Icons"/>
    <units:class old="Modelica.SIunits.UsersGuide.HowToUseSIunits"
                 new="Modelica.Units.UsersGuide.HowToUseUnits"/>
    <units:class old="Modelica.SIunits.UsersGuide" new="Modelica.Units.UsersGuide"/>
    <units:class old="Modelica.SIunits.Wavelenght" new="Modelica.Units.SI.Wavelength"/>
    <units:class old="Modelica.SIunits.RadiantExtiance" new="Modelica.Units.SI.RadiantExitance"/>
    <units:class old="Modelica.SIunits.LoundnessLevel" new="Modelica.Units.SI.LoudnessLevel"/>
    <units:class old="Modelica.SIunits.Loundness" new="Modelica.Units.SI.Loudness"/>
    <units:class old="Modelica.SIunits.FluxiodQuantum" new="Modelica.Units.SI.FluxoidQuantum"/>
    <units:class old="Modelica.SIunits.Temp_K" new="Modelica.Units.SI.ThermodynamicTemperature"/>
    <units:class old="Modelica.SIunits.Temp_C" new="Modelica.Units.NonSI.Temperature_degC"/>
    <units:class old="Modelica.SIunits" new="Modelica.Units.SI"/>
  </units:table>

  <xsl:variable name="table" select="document('')/*/units:table/units:class"/>
  <xsl:variable name="within" select="string(/modelica/quillon/@within)"/>
  <xsl:variable name="outside-imports" select="concat(' ', normalize-space($imports), ' ')"/>
  <xsl:variable name="in-library" select="$within = 'Modelica' or starts-with($within, 'Modelica.')"/>

  <xsl:template match="/">
    <xsl:text disable-output-escaping="yes">&lt;!DOCTYPE modelica SYSTEM "</xsl:text>
    <xsl:choose>
      <xsl:when test="modelica/@version = '3'">https://quillon.example/dtd/quillon-v3.dtd</xsl:when>
      <xsl:otherwise>https://quillon.example/dtd/quillon-v2.dtd</xsl:otherwise>
    </xsl:choose>
    <xsl:text disable-output-escaping="yes">"&gt;&#10;</xsl:text>
    <xsl:apply-templates/>
  </xsl:template>

  <xsl:template match="@* | node()">
    <xsl:copy>
      <xsl:apply-templates select="@* | node()"/>
    </xsl:copy>
  </xsl:template>

  <!-- Names of classes, and references in one piece, other than the names of
       modifiers (the first child of a modification), which name members. -->
  <xsl:template match="component/@type | extends/@type | derived/@type | constrainedby/@type
                       | function_partial_application/@type | der_class_specifier/@type
                       | equ_call/@ident
                       | component_reference[not(parent::component_reference)]
                                            [not(component_reference)]
                                            [not(parent::element_modification and
                                                 not(preceding-sibling::*))]/@ident">
    <xsl:attribute name="{name()}">
      <xsl:call-template name="converted">
        <xsl:with-param name="name" select="."/>
        <xsl:with-param name="at" select=".."/>
      </xsl:call-template>
    </xsl:attribute>
  </xsl:template>

  <!-- The name an import names is written out in full. -->
  <xsl:template match="named_import/@name | unqualified_import/@name | multiple_import/@name">
    <xsl:attribute name="name">
      <xsl:call-template name="new-name">
        <xsl:with-param name="full" select="."/>
      </xsl:call-template>
    </xsl:attribute>
  </xsl:template>

  <!-- import A.B.C; brings in C: if the class's new name ends otherwise, the
       import becomes import C = new name; -->
  <xsl:template match="qualified_import">
    <xsl:variable name="alias">
      <xsl:call-template name="last-part">
        <xsl:with-param name="name" select="@name"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="new">
      <xsl:call-template name="new-name">
        <xsl:with-param name="full" select="@name"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="new-alias">
      <xsl:call-template name="last-part">
        <xsl:with-param name="name" select="$new"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="$new-alias = $alias">
        <qualified_import name="{$new}">
          <xsl:apply-templates select="@*[name() != 'name'] | node()"/>
        </qualified_import>
      </xsl:when>
      <xsl:otherwise>
        <named_import ident="{$alias}">
          <xsl:apply-templates select="@*[name() != 'name']"/>
          <xsl:attribute name="name"><xsl:value-of select="$new"/></xsl:attribute>
          <xsl:apply-templates select="node()"/>
        </named_import>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- $name, written at $at, with the class it names under its new name, in
       the form it was written in where that form reaches the new class. -->
  <xsl:template name="converted">
    <xsl:param name="name"/>
    <xsl:param name="at"/>
    <xsl:variable name="first" select="substring-before(concat($name, '.'), '.')"/>
    <xsl:variable name="rest" select="substring-after($name, '.')"/>
    <!-- The import of the file that names $first, the innermost one. -->
    <xsl:variable name="import"
        select="$at/ancestor-or-self::definition
                  [import/named_import[@ident = $first] or
                   import/qualified_import[substring(@name, string-length(@name) -
                       string-length($first)) = concat('.', $first)]][1]
                /import/*[self::named_import[@ident = $first] or
                          self::qualified_import[substring(@name, string-length(@name) -
                              string-length($first)) = concat('.', $first)]]"/>
    <!-- How the name reaches its class: from the global scope, through an
         import of the file or of a package outside it, from Modelica, or
         relative to an enclosing package within Modelica. -->
    <xsl:variable name="form">
      <xsl:choose>
        <xsl:when test="starts-with($name, '.')">global</xsl:when>
        <xsl:when test="$import">import</xsl:when>
        <xsl:when test="contains($outside-imports, concat(' ', $first, '='))">import</xsl:when>
        <xsl:when test="$first = 'Modelica'">absolute</xsl:when>
        <xsl:when test="$in-library and $first = 'SIunits'">relative</xsl:when>
      </xsl:choose>
    </xsl:variable>
    <!-- The class that $first stands for. -->
    <xsl:variable name="prefix">
      <xsl:choose>
        <xsl:when test="$import"><xsl:value-of select="$import[1]/@name"/></xsl:when>
        <xsl:when test="$form = 'import'">
          <xsl:value-of select="substring-before(substring-after($outside-imports,
                                                                 concat(' ', $first, '=')), ' ')"/>
        </xsl:when>
        <xsl:when test="$form = 'relative'">Modelica.SIunits</xsl:when>
        <xsl:when test="$form = 'absolute'">Modelica</xsl:when>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="full">
      <xsl:choose>
        <xsl:when test="$form = 'global'"><xsl:value-of select="substring($name, 2)"/></xsl:when>
        <xsl:when test="$form != '' and $rest != ''">
          <xsl:value-of select="concat($prefix, '.', $rest)"/>
        </xsl:when>
        <xsl:otherwise><xsl:value-of select="$prefix"/></xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:variable name="new">
      <xsl:call-template name="new-name">
        <xsl:with-param name="full" select="$full"/>
      </xsl:call-template>
    </xsl:variable>
    <!-- An import keeps its name and is converted too: what it then stands for. -->
    <xsl:variable name="new-prefix">
      <xsl:call-template name="new-name">
        <xsl:with-param name="full" select="$prefix"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="$form = '' or $new = $full"><xsl:value-of select="$name"/></xsl:when>
      <xsl:when test="$form = 'global'"><xsl:value-of select="concat('.', $new)"/></xsl:when>
      <xsl:when test="$form = 'relative'"><xsl:value-of select="substring-after($new, 'Modelica.')"/></xsl:when>
      <xsl:when test="$new = $new-prefix"><xsl:value-of select="$first"/></xsl:when>
      <xsl:when test="starts-with($new, concat($new-prefix, '.'))">
        <xsl:value-of select="concat($first, substring-after($new, $new-prefix))"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$new"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The new name of the class with the full name $full: the first entry of
       the table that $full is or starts with, part by part. -->
  <xsl:template name="new-name">
    <xsl:param name="full"/>
    <xsl:variable name="entry" select="$table[$full = @old or starts-with($full, concat(@old, '.'))][1]"/>
    <xsl:choose>
      <xsl:when test="$entry">
        <xsl:value-of select="concat($entry/@new, substring-after($full, $entry/@old))"/>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$full"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="last-part">
    <xsl:param name="name"/>
    <xsl:choose>
      <xsl:when test="contains($name, '.')">
        <xsl:call-template name="last-part">
          <xsl:with-param name="name" select="substring-after($name, '.')"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$name"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
