<?xml version="1.0" encoding="UTF-8"?>
<!--
  Lists every component of a quillon output document, one per line: its name,
  its type and the source line it is declared on, separated by tabs.

    xsltproc components.xsl model.mo.xml

  xsltproc reads the DTD that the document names: point XML_CATALOG_FILES at
  the installed catalog, or give xsltproc its novalid and nonet options, to
  keep it offline. Components come in document order, so a component
  redeclared inside a modification is listed where it stands.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="text" encoding="UTF-8"/>

  <xsl:template match="/">
    <xsl:for-each select="//component">
      <xsl:value-of select="@ident"/>
      <xsl:text>&#9;</xsl:text>
      <xsl:value-of select="@type"/>
      <xsl:text>&#9;</xsl:text>
      <xsl:value-of select="@sline"/>
      <xsl:text>&#10;</xsl:text>
    </xsl:for-each>
  </xsl:template>
</xsl:stylesheet>
