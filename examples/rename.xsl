<?xml version="1.0" encoding="UTF-8"?>
<!--
  Renames a component and every reference that starts with its name, leaving the
  rest of the document as it is; printed back with quillon's to-modelica option,
  the result is the model with the new name. The parameters "from" and "to" are
  the old and the new name (see the README: "The way back").
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:param name="from"/>
  <xsl:param name="to"/>
  <xsl:output method="xml" encoding="UTF-8"/>

  <!-- Everything is copied as it is ... -->
  <xsl:template match="@* | node()">
    <xsl:copy>
      <xsl:apply-templates select="@* | node()"/>
    </xsl:copy>
  </xsl:template>

  <!-- ... except the name of the component and the first part of its references
       (the parts after a dot belong to other scopes). -->
  <xsl:template match="component/@ident | component_reference/@ident">
    <xsl:attribute name="ident">
      <xsl:choose>
        <xsl:when test=". = $from and not(../parent::component_reference)">
          <xsl:value-of select="$to"/>
        </xsl:when>
        <xsl:otherwise><xsl:value-of select="."/></xsl:otherwise>
      </xsl:choose>
    </xsl:attribute>
  </xsl:template>
</xsl:stylesheet>
