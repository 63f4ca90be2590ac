{* Basic plane geometry: points, rectangles and the arithmetic on them.
   Everything here works in device-independent units of one pixel at 96 DPI.
   @author Corvane developers
   @version 1.2 }
unit Geometry;

interface

uses
  Math;

const
  {* Smallest difference at which two coordinates count as different. }
  Epsilon = 1.0E-9;
  {* Number of device-independent units in one inch. }
  UnitsPerInch = 96;
  {* The point at the origin of the plane. }
  OriginX = 0.0;
  OriginY = 0.0;

type
  {* One coordinate on an axis. }
  TCoordinate = Double;

  {* A point in the plane.
     @see(TRectangleF, rectangles) are built from two of them. }
  TPointF = record
    X: TCoordinate;
    Y: TCoordinate;
  end;

  {* An axis-aligned rectangle given by its top-left and bottom-right corners. }
  TRectangleF = record
    TopLeft: TPointF;
    BottomRight: TPointF;
  end;

  {* The four directions in which a shape can be aligned to another one. }
  TAlignment = (alLeft, alTop, alRight, alBottom);

  {* A set of alignments, for example [alLeft, alTop]. }
  TAlignments = set of TAlignment;

  {* A fixed-size list of corner points, as polygons need them. }
  TCorners = array[0..3] of TPointF;

var
  {* Scale factor applied by @see(Scaled, Scaled). Defaults to 1. }
  GlobalScale: Double;

{* Makes a point from its two coordinates.
   @param AX horizontal coordinate
   @param AY vertical coordinate
   @return the new point }
function PointF(AX, AY: TCoordinate): TPointF;

{* Distance between two points.
   @param A first point
   @param B second point
   @return the Euclidean distance, never negative }
function Distance(const A, B: TPointF): Double;

{* Makes a rectangle from two corners, whatever their order.
   @param A one corner
   @param B the opposite corner
   @return a rectangle whose TopLeft corner lies above and left of its
   BottomRight corner }
function RectangleF(const A, B: TPointF): TRectangleF;

{* Tests whether a point lies inside a rectangle or on its border.
   @param R the rectangle
   @param P the point
   @return True when P is inside R }
function Contains(const R: TRectangleF; const P: TPointF): Boolean;

{* Multiplies a length by @see(GlobalScale, the global scale). }
function Scaled(Value: Double): Double; overload;

{* Converts inches to device-independent units.
   @raises EInvalidOp when Inches is not a number }
function InchesToUnits(Inches: Double): Double;

implementation

function PointF(AX, AY: TCoordinate): TPointF;
begin
  Result.X := AX;
  Result.Y := AY;
end;

function Distance(const A, B: TPointF): Double;
begin
  Result := Sqrt(Sqr(A.X - B.X) + Sqr(A.Y - B.Y));
end;

function RectangleF(const A, B: TPointF): TRectangleF;
begin
  Result.TopLeft := PointF(Min(A.X, B.X), Min(A.Y, B.Y));
  Result.BottomRight := PointF(Max(A.X, B.X), Max(A.Y, B.Y));
end;

function Contains(const R: TRectangleF; const P: TPointF): Boolean;
begin
  Result := (P.X >= R.TopLeft.X) and (P.X <= R.BottomRight.X) and
    (P.Y >= R.TopLeft.Y) and (P.Y <= R.BottomRight.Y);
end;

function Scaled(Value: Double): Double;
begin
  Result := Value * GlobalScale;
end;

function InchesToUnits(Inches: Double): Double;
begin
  if IsNan(Inches) then
    raise EInvalidOp.Create('Not a number');
  Result := Inches * UnitsPerInch;
end;

initialization
  GlobalScale := 1;
end.
