<?xml version="1.0" encoding="UTF-8"?>
<!--
  Renames a component of one class in a quillon document, of either vocabulary:

    xsltproc -nonet -novalid -stringparam class Circuits.Amplifier
      -stringparam from k -stringparam to gain rename.xsl model.mo.xml

  "class" is the class as the file names it, a top-level class or a nested one
  written with dots (the within prefix may stand before it), and may be left
  out when only one class of the file declares the component; "from" is the
  name of a component declared in that class and "to" its new name. Printed
  with quillon's to-modelica option and the file as source, the result is the
  file with only those names changed.

  Renamed is every name that denotes that declaration under Modelica's lookup:
  - the declaration itself;
  - references to it, whole or as the first part of a longer name (x, x.y,
    x[i], in bindings, modification values, subscripts, equations,
    statements, conditions, annotation values, connect): in the class, in its
    classes nested to any depth, and in classes of the file that extend it;
  - modifiers of the class's own members. Modelica looks a modifier name up
    in the class of the element it modifies, not where it is written, so x
    names this member exactly where the modified element is of this class
    (or of a class that extends it): C c(x = 1), extends C(x = 1),
    model D = C(x = 1), constrainedby C(x = 1), s(c(x(start = 1))) through a
    member c of type C, redeclare Real x in such a modification, break x. A
    named argument of a call of the class, when it is a function or record,
    is one too: C(x = 1). In Gain g(k = k) written in this class the first k
    is a member of Gain and stays, the second is this class's k and is
    renamed: Gain g(k = gain);
  - references through an instance of the class: c.x, c[1].x.
  Everything else stays, among it a name that another class of the file
  declares for itself, and a name inside a scope that declares the same name:
  a nested class with its own component, class or import of that name, a
  for loop or an iterator of that name, and an encapsulated class, from which
  Modelica looks no further out.

  Names are resolved within this file only. A class from elsewhere (Real,
  Modelica.Blocks.Sources.Sine, a base class in another file) is taken to
  declare none of the names, and a name imported with import A.B.* is not
  followed. The name of a base class is looked up without what the classes
  around it inherit. Text inside strings ("%k" in an icon, documentation) is
  not a name and stays.

  The output names the DTD of the document's vocabulary: quillon-v3.dtd for a
  document whose modelica element says version="3", else quillon-v2.dtd.
  XSLT 1.0 has no way to choose the DOCTYPE that xsl:output writes, so the
  stylesheet writes it itself.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:param name="class"/>
  <xsl:param name="from"/>
  <xsl:param name="to"/>
  <xsl:output method="xml" encoding="UTF-8"/>

  <!-- Definitions and components by their generate-id(): lookups return ids. -->
  <xsl:key name="element" match="definition | component" use="generate-id()"/>

  <xsl:variable name="within" select="/modelica/quillon/@within"/>
  <xsl:variable name="top" select="/modelica/quillon"/>

  <!-- The class named by $class, or else the one class that declares $from,
       and the declaration to rename. -->
  <xsl:variable name="declaring" select="//definition[component/@ident = $from]"/>
  <xsl:variable name="target-class">
    <xsl:choose>
      <xsl:when test="$class != ''">
        <xsl:call-template name="class-named">
          <xsl:with-param name="path" select="$class"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="count($declaring) = 1">
        <xsl:value-of select="generate-id($declaring)"/>
      </xsl:when>
    </xsl:choose>
  </xsl:variable>
  <xsl:variable name="target"
                select="generate-id(key('element', $target-class)/component[@ident = $from])"/>

  <xsl:template match="/">
    <xsl:if test="$class = '' and count($declaring) != 1">
      <xsl:message terminate="yes">
        <xsl:value-of select="concat('rename.xsl: ', count($declaring),
            ' classes declare a component &quot;', $from, '&quot;: give one with the class parameter')"/>
      </xsl:message>
    </xsl:if>
    <xsl:if test="$target-class = ''">
      <xsl:message terminate="yes">
        <xsl:value-of select="concat('rename.xsl: the document has no class &quot;', $class, '&quot;')"/>
      </xsl:message>
    </xsl:if>
    <xsl:if test="$target = ''">
      <xsl:message terminate="yes">
        <xsl:value-of select="concat('rename.xsl: the class ', $class,
                                     ' declares no component &quot;', $from, '&quot;')"/>
      </xsl:message>
    </xsl:if>
    <xsl:if test="$to = ''">
      <xsl:message terminate="yes">rename.xsl: no new name (parameter "to")</xsl:message>
    </xsl:if>
    <xsl:text disable-output-escaping="yes">&lt;!DOCTYPE modelica SYSTEM "</xsl:text>
    <xsl:choose>
      <xsl:when test="modelica/@version = '3'">https://quillon.example/dtd/quillon-v3.dtd</xsl:when>
      <xsl:otherwise>https://quillon.example/dtd/quillon-v2.dtd</xsl:otherwise>
    </xsl:choose>
    <xsl:text disable-output-escaping="yes">"&gt;&#10;</xsl:text>
    <xsl:apply-templates/>
  </xsl:template>

  <!-- ================================================================== -->
  <!-- Copying, with the names that denote the declaration renamed          -->
  <!-- ================================================================== -->

  <xsl:template match="@* | node()">
    <xsl:copy>
      <xsl:apply-templates select="@* | node()"/>
    </xsl:copy>
  </xsl:template>

  <!-- One part of a reference: its text, dotted or not, continues the name of
       the part that holds it, or starts one. -->
  <xsl:template match="component_reference/@ident">
    <xsl:attribute name="ident">
      <xsl:call-template name="renamed">
        <xsl:with-param name="name" select="."/>
        <xsl:with-param name="at" select=".."/>
        <xsl:with-param name="mode">
          <xsl:call-template name="start-mode">
            <xsl:with-param name="reference" select=".."/>
          </xsl:call-template>
        </xsl:with-param>
        <xsl:with-param name="base">
          <xsl:call-template name="start-base">
            <xsl:with-param name="reference" select=".."/>
          </xsl:call-template>
        </xsl:with-param>
      </xsl:call-template>
    </xsl:attribute>
  </xsl:template>

  <!-- The function of an equation f(...). -->
  <xsl:template match="equ_call/@ident">
    <xsl:attribute name="ident">
      <xsl:call-template name="renamed">
        <xsl:with-param name="name" select="."/>
        <xsl:with-param name="at" select=".."/>
      </xsl:call-template>
    </xsl:attribute>
  </xsl:template>

  <!-- The declaration; a component redeclared in a modification, a "break x"
       and a named argument name a member of the class they modify or call. -->
  <xsl:template match="component/@ident | inheritance_modification/@ident | named_argument/@ident">
    <xsl:variable name="denoted">
      <xsl:choose>
        <xsl:when test="parent::component[parent::definition]">
          <xsl:value-of select="generate-id(..)"/>
        </xsl:when>
        <xsl:when test="parent::component">
          <xsl:call-template name="member">
            <xsl:with-param name="class">
              <xsl:call-template name="modified-class">
                <xsl:with-param name="argument" select="../.."/>
              </xsl:call-template>
            </xsl:with-param>
            <xsl:with-param name="ident" select="."/>
          </xsl:call-template>
        </xsl:when>
        <xsl:when test="parent::inheritance_modification">
          <xsl:call-template name="member">
            <xsl:with-param name="class">
              <xsl:call-template name="modified-class">
                <xsl:with-param name="argument" select=".."/>
              </xsl:call-template>
            </xsl:with-param>
            <xsl:with-param name="ident" select="."/>
          </xsl:call-template>
        </xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="member-of-element">
            <xsl:with-param name="element">
              <xsl:call-template name="called">
                <xsl:with-param name="argument" select=".."/>
              </xsl:call-template>
            </xsl:with-param>
            <xsl:with-param name="ident" select="."/>
          </xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:variable>
    <xsl:attribute name="ident">
      <xsl:choose>
        <xsl:when test="$denoted = $target"><xsl:value-of select="$to"/></xsl:when>
        <xsl:otherwise><xsl:value-of select="."/></xsl:otherwise>
      </xsl:choose>
    </xsl:attribute>
  </xsl:template>

  <!-- $name with every part that denotes the declaration replaced. The first
       part is found as $mode says: "scope" by lookup from $at, "member" as a
       member of the element $base, "top" among the file's classes; each part
       after it is a member of the element the part before it denotes. -->
  <xsl:template name="renamed">
    <xsl:param name="name"/>
    <xsl:param name="at"/>
    <xsl:param name="mode" select="'scope'"/>
    <xsl:param name="base"/>
    <xsl:variable name="part">
      <xsl:call-template name="first-part">
        <xsl:with-param name="name" select="$name"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="rest" select="substring($name, string-length($part) + 2)"/>
    <xsl:variable name="denoted">
      <xsl:call-template name="step">
        <xsl:with-param name="part" select="$part"/>
        <xsl:with-param name="at" select="$at"/>
        <xsl:with-param name="mode" select="$mode"/>
        <xsl:with-param name="base" select="$base"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="starts-with($name, '.')">
        <xsl:text>.</xsl:text>
        <xsl:call-template name="renamed-global">
          <xsl:with-param name="name" select="substring($name, 2)"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$mode = 'scope' and $denoted = ''">
        <xsl:call-template name="renamed-global">
          <xsl:with-param name="name" select="$name"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:choose>
          <xsl:when test="$denoted = $target"><xsl:value-of select="$to"/></xsl:when>
          <xsl:otherwise><xsl:value-of select="$part"/></xsl:otherwise>
        </xsl:choose>
        <xsl:if test="$rest != ''">
          <xsl:text>.</xsl:text>
          <xsl:call-template name="renamed">
            <xsl:with-param name="name" select="$rest"/>
            <xsl:with-param name="at" select="$at"/>
            <xsl:with-param name="mode" select="'member'"/>
            <xsl:with-param name="base" select="$denoted"/>
          </xsl:call-template>
        </xsl:if>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- A name from the global scope: the file's classes lie in the package
       that "within" names. -->
  <xsl:template name="renamed-global">
    <xsl:param name="name"/>
    <xsl:choose>
      <xsl:when test="not($within)">
        <xsl:call-template name="renamed">
          <xsl:with-param name="name" select="$name"/>
          <xsl:with-param name="mode" select="'top'"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="starts-with($name, concat($within, '.'))">
        <xsl:value-of select="concat($within, '.')"/>
        <xsl:call-template name="renamed">
          <xsl:with-param name="name" select="substring-after($name, concat($within, '.'))"/>
          <xsl:with-param name="mode" select="'top'"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$name"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- How the name of a reference's first part is found: a modifier name (the
       first child of a modification) is a member of the class it modifies;
       a part after another continues it; any other is looked up. -->
  <xsl:template name="start-mode">
    <xsl:param name="reference"/>
    <xsl:choose>
      <xsl:when test="$reference/parent::component_reference">member</xsl:when>
      <xsl:when test="$reference/parent::element_modification and
                      not($reference/preceding-sibling::*)">member</xsl:when>
      <xsl:otherwise>scope</xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="start-base">
    <xsl:param name="reference"/>
    <xsl:choose>
      <xsl:when test="$reference/parent::component_reference">
        <xsl:call-template name="reference-denotes">
          <xsl:with-param name="reference" select="$reference/.."/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$reference/parent::element_modification and
                      not($reference/preceding-sibling::*)">
        <xsl:call-template name="modified-class">
          <xsl:with-param name="argument" select="$reference/.."/>
        </xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- ================================================================== -->
  <!-- What a name denotes: the generate-id() of a definition or component  -->
  <!-- of this file; "" when the name is not the file's, and another text   -->
  <!-- (an iterator, an import from elsewhere) when it is known to be       -->
  <!-- something else.                                                      -->
  <!-- ================================================================== -->

  <!-- What the reference up to and including the part $reference denotes. -->
  <xsl:template name="reference-denotes">
    <xsl:param name="reference"/>
    <xsl:call-template name="denotes">
      <xsl:with-param name="name" select="$reference/@ident"/>
      <xsl:with-param name="at" select="$reference"/>
      <xsl:with-param name="mode">
        <xsl:call-template name="start-mode">
          <xsl:with-param name="reference" select="$reference"/>
        </xsl:call-template>
      </xsl:with-param>
      <xsl:with-param name="base">
        <xsl:call-template name="start-base">
          <xsl:with-param name="reference" select="$reference"/>
        </xsl:call-template>
      </xsl:with-param>
    </xsl:call-template>
  </xsl:template>

  <!-- What a whole reference denotes, through all of its parts. -->
  <xsl:template name="whole-reference-denotes">
    <xsl:param name="reference"/>
    <xsl:choose>
      <xsl:when test="$reference/component_reference">
        <xsl:call-template name="whole-reference-denotes">
          <xsl:with-param name="reference" select="$reference/component_reference"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="reference-denotes">
          <xsl:with-param name="reference" select="$reference"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- The templates below that may resolve a base class carry $depth: each base
       class resolved on the way takes one from it, and at 0 no more base
       classes are searched. A file may close base classes into a loop, and
       the lookup of a base class's name searches what the classes around it
       inherit in turn. -->
  <xsl:variable name="max-depth" select="16"/>

  <!-- What the dotted $name denotes, its first part found as in "renamed";
       $own-only leaves out inherited members in the lookup of that part. -->
  <xsl:template name="denotes">
    <xsl:param name="name"/>
    <xsl:param name="at"/>
    <xsl:param name="mode" select="'scope'"/>
    <xsl:param name="base"/>
    <xsl:param name="own-only" select="false()"/>
    <xsl:param name="depth" select="$max-depth"/>
    <xsl:variable name="part">
      <xsl:call-template name="first-part">
        <xsl:with-param name="name" select="$name"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:variable name="rest" select="substring($name, string-length($part) + 2)"/>
    <xsl:variable name="denoted">
      <xsl:call-template name="step">
        <xsl:with-param name="part" select="$part"/>
        <xsl:with-param name="at" select="$at"/>
        <xsl:with-param name="mode" select="$mode"/>
        <xsl:with-param name="base" select="$base"/>
        <xsl:with-param name="own-only" select="$own-only"/>
        <xsl:with-param name="depth" select="$depth"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="starts-with($name, '.')">
        <xsl:call-template name="global-denotes">
          <xsl:with-param name="name" select="substring($name, 2)"/>
          <xsl:with-param name="depth" select="$depth"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$mode = 'scope' and $denoted = ''">
        <xsl:call-template name="global-denotes">
          <xsl:with-param name="name" select="$name"/>
          <xsl:with-param name="depth" select="$depth"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$rest != ''">
        <xsl:call-template name="denotes">
          <xsl:with-param name="name" select="$rest"/>
          <xsl:with-param name="mode" select="'member'"/>
          <xsl:with-param name="base" select="$denoted"/>
          <xsl:with-param name="depth" select="$depth"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:otherwise><xsl:value-of select="$denoted"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template name="global-denotes">
    <xsl:param name="name"/>
    <xsl:param name="depth" select="$max-depth"/>
    <xsl:choose>
      <xsl:when test="not($within)">
        <xsl:call-template name="denotes">
          <xsl:with-param name="name" select="$name"/>
          <xsl:with-param name="mode" select="'top'"/>
          <xsl:with-param name="depth" select="$depth"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="starts-with($name, concat($within, '.'))">
        <xsl:call-template name="denotes">
          <xsl:with-param name="name" select="substring-after($name, concat($within, '.'))"/>
          <xsl:with-param name="mode" select="'top'"/>
          <xsl:with-param name="depth" select="$depth"/>
        </xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- The class that the class parameter names. -->
  <xsl:template name="class-named">
    <xsl:param name="path"/>
    <xsl:variable name="denoted">
      <xsl:call-template name="global-denotes">
        <xsl:with-param name="name" select="$path"/>
      </xsl:call-template>
    </xsl:variable>
    <xsl:choose>
      <xsl:when test="key('element', $denoted)/self::definition">
        <xsl:value-of select="$denoted"/>
      </xsl:when>
      <xsl:when test="$within and not(starts-with($path, concat($within, '.')))">
        <xsl:call-template name="class-named">
          <xsl:with-param name="path" select="concat($within, '.', $path)"/>
        </xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- One part of a name. -->
  <xsl:template name="step">
    <xsl:param name="part"/>
    <xsl:param name="at"/>
    <xsl:param name="mode"/>
    <xsl:param name="base"/>
    <xsl:param name="own-only" select="false()"/>
    <xsl:param name="depth" select="$max-depth"/>
    <xsl:choose>
      <xsl:when test="$mode = 'scope'">
        <xsl:call-template name="lookup">
          <xsl:with-param name="ident" select="$part"/>
          <xsl:with-param name="scope" select="$at/.."/>
          <xsl:with-param name="from" select="$at"/>
          <xsl:with-param name="own-only" select="$own-only"/>
          <xsl:with-param name="depth" select="$depth"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$mode = 'top'">
        <xsl:value-of select="generate-id($top/definition[@ident = $part])"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="member-of-element">
          <xsl:with-param name="element" select="$base"/>
          <xsl:with-param name="ident" select="$part"/>
          <xsl:with-param name="depth" select="$depth"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Modelica's lookup of the first part of a name, from the innermost scope
       around $from outwards: iterators, then each class with its members
       (without inherited ones when $own-only) and its imports; an
       encapsulated class ends it. -->
  <xsl:template name="lookup">
    <xsl:param name="ident"/>
    <xsl:param name="scope"/>
    <xsl:param name="from"/>
    <xsl:param name="own-only" select="false()"/>
    <xsl:param name="depth" select="$max-depth"/>
    <xsl:variable name="iterator" select="$scope[self::equ_for or self::alg_for]
                                                [not($from/self::for_indices)]
                                          /for_indices/for_index[@ident = $ident]
                                        | $scope[self::function_arguments]
                                                [generate-id(*[1]) = generate-id($from)]
                                          /for_indices/for_index[@ident = $ident]"/>
    <xsl:choose>
      <xsl:when test="not($scope) or $scope/self::quillon">
        <xsl:value-of select="generate-id($top/definition[@ident = $ident])"/>
      </xsl:when>
      <xsl:when test="$iterator">iterator</xsl:when>
      <xsl:when test="$scope/self::definition">
        <xsl:variable name="member">
          <xsl:call-template name="member">
            <xsl:with-param name="class" select="generate-id($scope)"/>
            <xsl:with-param name="ident" select="$ident"/>
            <xsl:with-param name="inherited" select="not($own-only)"/>
            <xsl:with-param name="depth" select="$depth"/>
          </xsl:call-template>
        </xsl:variable>
        <xsl:variable name="imported">
          <xsl:call-template name="imported">
            <xsl:with-param name="class" select="$scope"/>
            <xsl:with-param name="ident" select="$ident"/>
            <xsl:with-param name="depth" select="$depth"/>
          </xsl:call-template>
        </xsl:variable>
        <xsl:choose>
          <xsl:when test="$member != ''"><xsl:value-of select="$member"/></xsl:when>
          <xsl:when test="$imported != ''"><xsl:value-of select="$imported"/></xsl:when>
          <xsl:when test="$scope/@encapsulated">outside</xsl:when>
          <xsl:otherwise>
            <xsl:call-template name="lookup">
              <xsl:with-param name="ident" select="$ident"/>
              <xsl:with-param name="scope" select="$scope/.."/>
              <xsl:with-param name="from" select="$scope"/>
              <xsl:with-param name="own-only" select="$own-only"/>
              <xsl:with-param name="depth" select="$depth"/>
            </xsl:call-template>
          </xsl:otherwise>
        </xsl:choose>
      </xsl:when>
      <xsl:otherwise>
        <xsl:call-template name="lookup">
          <xsl:with-param name="ident" select="$ident"/>
          <xsl:with-param name="scope" select="$scope/.."/>
          <xsl:with-param name="from" select="$scope"/>
          <xsl:with-param name="own-only" select="$own-only"/>
          <xsl:with-param name="depth" select="$depth"/>
        </xsl:call-template>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- What an import of $class brings in as $ident: the imported class when it
       is one of this file's, else "outside". -->
  <xsl:template name="imported">
    <xsl:param name="class"/>
    <xsl:param name="ident"/>
    <xsl:param name="depth"/>
    <xsl:variable name="suffix" select="concat('.', $ident)"/>
    <xsl:variable name="import"
        select="$class/import/named_import[@ident = $ident]
              | $class/import/qualified_import[@name = $ident or
                  substring(@name, string-length(@name) - string-length($suffix) + 1) = $suffix]
              | $class/import/multiple_import[import_item/@ident = $ident]"/>
    <xsl:if test="$import">
      <xsl:variable name="name">
        <xsl:value-of select="$import[1]/@name"/>
        <xsl:if test="$import[1]/self::multiple_import">
          <xsl:value-of select="$suffix"/>
        </xsl:if>
      </xsl:variable>
      <xsl:variable name="denoted">
        <xsl:call-template name="global-denotes">
          <xsl:with-param name="name" select="$name"/>
          <xsl:with-param name="depth" select="$depth"/>
        </xsl:call-template>
      </xsl:variable>
      <xsl:choose>
        <xsl:when test="$denoted != ''"><xsl:value-of select="$denoted"/></xsl:when>
        <xsl:otherwise>outside</xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- The member $ident of the class $class: its own element of that name, else
       (with $inherited) one that it inherits through extends or a short class
       definition. -->
  <xsl:template name="member">
    <xsl:param name="class"/>
    <xsl:param name="ident"/>
    <xsl:param name="inherited" select="true()"/>
    <xsl:param name="depth" select="$max-depth"/>
    <xsl:variable name="definition" select="key('element', $class)/self::definition"/>
    <xsl:variable name="own" select="$definition/component[@ident = $ident]
                                   | $definition/definition[@ident = $ident]"/>
    <xsl:choose>
      <xsl:when test="$own"><xsl:value-of select="generate-id($own[1])"/></xsl:when>
      <xsl:when test="$inherited and $depth > 0">
        <xsl:call-template name="inherited-member">
          <xsl:with-param name="bases" select="$definition/extends | $definition/derived"/>
          <xsl:with-param name="ident" select="$ident"/>
          <xsl:with-param name="depth" select="$depth - 1"/>
        </xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- The member $ident of the first of the base classes $bases that has one. -->
  <xsl:template name="inherited-member">
    <xsl:param name="bases"/>
    <xsl:param name="ident"/>
    <xsl:param name="depth"/>
    <xsl:if test="$bases">
      <xsl:variable name="found">
        <xsl:call-template name="member">
          <xsl:with-param name="class">
            <xsl:call-template name="base-class">
              <xsl:with-param name="clause" select="$bases[1]"/>
              <xsl:with-param name="depth" select="$depth"/>
            </xsl:call-template>
          </xsl:with-param>
          <xsl:with-param name="ident" select="$ident"/>
          <xsl:with-param name="depth" select="$depth"/>
        </xsl:call-template>
      </xsl:variable>
      <xsl:choose>
        <xsl:when test="$found != ''"><xsl:value-of select="$found"/></xsl:when>
        <xsl:otherwise>
          <xsl:call-template name="inherited-member">
            <xsl:with-param name="bases" select="$bases[position() > 1]"/>
            <xsl:with-param name="ident" select="$ident"/>
            <xsl:with-param name="depth" select="$depth"/>
          </xsl:call-template>
        </xsl:otherwise>
      </xsl:choose>
    </xsl:if>
  </xsl:template>

  <!-- The class an extends clause or short class definition names. Its first
       part is looked up without inherited members, as Modelica looks up the
       names of base classes before it knows what they bring. -->
  <xsl:template name="base-class">
    <xsl:param name="clause"/>
    <xsl:param name="depth" select="$max-depth"/>
    <xsl:call-template name="denotes">
      <xsl:with-param name="name" select="$clause/@type"/>
      <xsl:with-param name="at" select="$clause"/>
      <xsl:with-param name="own-only" select="true()"/>
      <xsl:with-param name="depth" select="$depth"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The member $ident of what the element $element is. -->
  <xsl:template name="member-of-element">
    <xsl:param name="element"/>
    <xsl:param name="ident"/>
    <xsl:param name="depth" select="$max-depth"/>
    <xsl:call-template name="member">
      <xsl:with-param name="class">
        <xsl:call-template name="class-of-element">
          <xsl:with-param name="element" select="$element"/>
          <xsl:with-param name="depth" select="$depth"/>
        </xsl:call-template>
      </xsl:with-param>
      <xsl:with-param name="ident" select="$ident"/>
      <xsl:with-param name="depth" select="$depth"/>
    </xsl:call-template>
  </xsl:template>

  <!-- The class of an element: a class itself, or a component's type. -->
  <xsl:template name="class-of-element">
    <xsl:param name="element"/>
    <xsl:param name="depth" select="$max-depth"/>
    <xsl:variable name="node" select="key('element', $element)"/>
    <xsl:choose>
      <xsl:when test="$node/self::definition"><xsl:value-of select="$element"/></xsl:when>
      <xsl:when test="$node/self::component">
        <xsl:call-template name="denotes">
          <xsl:with-param name="name" select="$node/@type"/>
          <xsl:with-param name="at" select="$node"/>
          <xsl:with-param name="depth" select="$depth"/>
        </xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- The class whose element the modification argument $argument modifies
       (an element modification, a redeclaration, a "break x"); "" for an
       annotation's, which names no class of the file. -->
  <xsl:template name="modified-class">
    <xsl:param name="argument"/>
    <xsl:variable name="holder" select="$argument/.."/>
    <xsl:choose>
      <xsl:when test="$holder/self::extends[parent::definition] or $holder/self::derived">
        <xsl:call-template name="base-class">
          <xsl:with-param name="clause" select="$holder"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$holder/self::extends or $holder/self::constrainedby">
        <xsl:call-template name="denotes">
          <xsl:with-param name="name" select="$holder/@type"/>
          <xsl:with-param name="at" select="$holder"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$holder/self::modification_arguments/parent::component">
        <xsl:call-template name="class-of-element">
          <xsl:with-param name="element" select="generate-id($holder/..)"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$holder/self::modification_arguments/parent::element_modification">
        <xsl:call-template name="class-of-element">
          <xsl:with-param name="element">
            <xsl:call-template name="whole-reference-denotes">
              <xsl:with-param name="reference" select="$holder/../component_reference"/>
            </xsl:call-template>
          </xsl:with-param>
        </xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- The function or record that a named argument $argument is passed to. -->
  <xsl:template name="called">
    <xsl:param name="argument"/>
    <xsl:variable name="call" select="$argument/parent::function_arguments/.."/>
    <xsl:choose>
      <xsl:when test="$argument/parent::function_partial_application">
        <xsl:call-template name="denotes">
          <xsl:with-param name="name" select="$argument/../@type"/>
          <xsl:with-param name="at" select="$argument/.."/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$call/component_reference">
        <xsl:call-template name="whole-reference-denotes">
          <xsl:with-param name="reference" select="$call/component_reference"/>
        </xsl:call-template>
      </xsl:when>
      <xsl:when test="$call/self::equ_call">
        <xsl:call-template name="denotes">
          <xsl:with-param name="name" select="$call/@ident"/>
          <xsl:with-param name="at" select="$call"/>
        </xsl:call-template>
      </xsl:when>
    </xsl:choose>
  </xsl:template>

  <!-- The first part of a dotted name; a quoted identifier may hold dots. -->
  <xsl:template name="first-part">
    <xsl:param name="name"/>
    <xsl:choose>
      <xsl:when test="starts-with($name, '.')"/>
      <xsl:when test="starts-with($name, &quot;'&quot;)">
        <xsl:value-of select="concat(&quot;'&quot;,
            substring-before(substring($name, 2), &quot;'&quot;), &quot;'&quot;)"/>
      </xsl:when>
      <xsl:otherwise>
        <xsl:value-of select="substring-before(concat($name, '.'), '.')"/>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
