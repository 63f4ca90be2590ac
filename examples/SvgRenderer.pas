{* Renders shapes as SVG text. @see(TSvgRenderer, TSvgRenderer) implements
   the @see(IShapeRenderer, renderer interface) of the Shapes unit.
   @author Corvane developers }
unit SvgRenderer;

interface

uses
  SysUtils, Classes, Geometry, Shapes;

resourcestring
  {* Text of the exception raised for an unusable output stream. }
  SNoOutput = 'No output stream has been assigned';

type
  //* How the SVG document states its size.
  TSvgSizeUnit = (suPixels, suMillimetres, suInches);

  {* Writes SVG elements into a string list, one element per line.
     @note The list holds only the body; call @see(TSvgRenderer.Document,
     Document) for a complete file. }
  TSvgRenderer = class(TInterfacedObject, IShapeRenderer)
  private
    FLines: TStringList;
    FSizeUnit: TSvgSizeUnit;
    FViewport: TRectangleF;
  protected
    {* Formats a colour as "#RRGGBB".
       @param Color colour as $00BBGGRR
       @return the SVG colour text }
    function ColorText(Color: TShapeColor): string;
  public
    {* Creates a renderer for a drawing of the given size.
       @param AViewport the visible part of the plane }
    constructor Create(const AViewport: TRectangleF);
    destructor Destroy; override;
    procedure DrawEllipse(const Bounds: TRectangleF; Color: TShapeColor);
    procedure DrawPolygon(const Corners: TCorners; Color: TShapeColor);
    function Resolution: Integer;
    {* Draws every shape of a list, in list order.
       @param List the shapes; may be empty }
    procedure DrawAll(List: TShapeList);
    {* The complete SVG document: header, the body lines and the closing tag.
       @return the document text, lines ended by line feeds }
    function Document: string;
    {* Unit of the width and height attributes. }
    property SizeUnit: TSvgSizeUnit read FSizeUnit write FSizeUnit;
  end;

{* Renders a list of shapes and saves the document.
   @param List the shapes to draw
   @param FileName where the SVG file goes; an existing file is replaced
   @raises EFCreateError when the file cannot be created }
procedure SaveShapesAsSvg(List: TShapeList; const FileName: string);

{$IFDEF DEBUG}
{* Writes one line per shape to standard output (debug builds only). }
procedure DumpShapes(List: TShapeList);
{$ENDIF}

implementation

constructor TSvgRenderer.Create(const AViewport: TRectangleF);
begin
  inherited Create;
  FLines := TStringList.Create;
  FViewport := AViewport;
end;

destructor TSvgRenderer.Destroy;
begin
  FLines.Free;
  inherited Destroy;
end;

function TSvgRenderer.ColorText(Color: TShapeColor): string;
begin
  Result := Format('#%.2x%.2x%.2x', [Color and $FF, (Color shr 8) and $FF, (Color shr 16) and $FF]);
end;

procedure TSvgRenderer.DrawEllipse(const Bounds: TRectangleF; Color: TShapeColor);
var
  RX, RY: Double;
begin
  RX := (Bounds.BottomRight.X - Bounds.TopLeft.X) / 2;
  RY := (Bounds.BottomRight.Y - Bounds.TopLeft.Y) / 2;
  FLines.Add(Format('<ellipse cx="%g" cy="%g" rx="%g" ry="%g" stroke="%s" fill="none"/>',
    [Bounds.TopLeft.X + RX, Bounds.TopLeft.Y + RY, RX, RY, ColorText(Color)]));
end;

procedure TSvgRenderer.DrawPolygon(const Corners: TCorners; Color: TShapeColor);
var
  I: Integer;
  Points: string;
begin
  Points := '';
  for I := Low(Corners) to High(Corners) do
    Points := Points + Format('%g,%g ', [Corners[I].X, Corners[I].Y]);
  FLines.Add(Format('<polygon points="%s" stroke="%s" fill="none"/>',
    [Trim(Points), ColorText(Color)]));
end;

function TSvgRenderer.Resolution: Integer;
begin
  Result := UnitsPerInch;
end;

procedure TSvgRenderer.DrawAll(List: TShapeList);
var
  I: Integer;
begin
  for I := 0 to List.Count - 1 do
    List[I].Draw(Self);
end;

function TSvgRenderer.Document: string;
begin
  Result := Format('<svg xmlns="http://www.w3.org/2000/svg" viewBox="%g %g %g %g">',
    [FViewport.TopLeft.X, FViewport.TopLeft.Y,
     FViewport.BottomRight.X - FViewport.TopLeft.X,
     FViewport.BottomRight.Y - FViewport.TopLeft.Y]) + #10 + FLines.Text + '</svg>' + #10;
end;

procedure SaveShapesAsSvg(List: TShapeList; const FileName: string);
var
  Renderer: TSvgRenderer;
  Holder: IShapeRenderer;
  Output: TStringList;
begin
  Renderer := TSvgRenderer.Create(RectangleF(PointF(0, 0), PointF(640, 480)));
  { The interface reference owns the renderer from here on. }
  Holder := Renderer;
  Output := TStringList.Create;
  try
    Renderer.DrawAll(List);
    Output.Text := Renderer.Document;
    Output.SaveToFile(FileName);
  finally
    Output.Free;
  end;
end;

{$IFDEF DEBUG}
procedure DumpShapes(List: TShapeList);
var
  I: Integer;
begin
  for I := 0 to List.Count - 1 do
    WriteLn(List[I].KindName, ' ', List[I].Area:0:2);
end;
{$ENDIF}

end.
