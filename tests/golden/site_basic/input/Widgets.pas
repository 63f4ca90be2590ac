unit Widgets;

{$mode objfpc}

interface

uses Helpers;

type
  {* Something that can be drawn, on any <canvas> & "device". }
  IDrawable = interface
    {* Draws it. }
    procedure Draw;
  end;

  {* The base of every widget.
     @author A. Writer }
  TWidget = class(TObject, IDrawable)
  private
    FCaption: string;
  protected
    {* Called when the widget changed. }
    procedure Changed; virtual;
  public
    {* Makes a widget with a caption.
       @param ACaption what it shows
       @raises EWidget when the caption is empty }
    constructor Create(const ACaption: string);
    {* Draws the widget. }
    procedure Draw; virtual; abstract;
    {* Moves it by a number of pixels. }
    procedure Move(DX: Integer); overload;
    {* Moves it by two numbers of pixels. }
    procedure Move(DX, DY: Integer); overload;
    {* The old way to draw; see @see(Draw, Draw). }
    procedure Paint; deprecated 'use Draw';
    {* What the widget shows. }
    property Caption: string read FCaption write FCaption;
  end;

  {* A widget with a border. }
  TBorderWidget = class(TWidget)
  public
    {* How wide the border is. }
    Width: Integer;
    {* Draws the border, then the rest. }
    procedure Draw; override;
  end;

  {* An error of a widget. }
  EWidget = class(TObject);

  {* A point on the screen. }
  TPoint = record
    X, Y: Integer;
  end;

{$I widgets_const.inc}

{* Compares two widgets: returns true when A < B. }
function Less(A, B: TWidget): Boolean;

implementation

procedure TWidget.Changed;
begin
end;

constructor TWidget.Create(const ACaption: string);
begin
  if ACaption = '' then
    raise EWidget.Create;
  FCaption := ACaption; // keeps it
end;

procedure TWidget.Move(DX: Integer);
begin
  Move(DX, 0);
end;

procedure TWidget.Move(DX, DY: Integer);
begin
  Changed;
end;

procedure TWidget.Paint;
begin
  Draw;
end;

procedure TBorderWidget.Draw;
  procedure Border;
  begin
  end;
begin
  Border;
end;

function Less(A, B: TWidget): Boolean;
begin
  Result := A.Caption < B.Caption;
end;

end.
